// Reading the MPC's observatory codes in JSON, with nlohmann/json.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "observatory_codes.h"
#include "tool_error.h"

namespace {

using nlohmann::json;

// The line (from 1) of the byte at `position` (from 0), counting line ends
// as source_from_bytes does.
int line_of_byte(const std::string& bytes, std::size_t position) {
  int line = 1;
  for (std::size_t i = 0; i < position && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

}  // namespace

int json_line_of_code(const SourceText& source, const std::string& code) {
  const std::string& bytes = source.bytes;
  const std::string key = "\"" + code + "\"";
  for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    const std::size_t next = bytes.find_first_not_of(" \t\r\n", at + key.size());
    if (next != std::string::npos && bytes[next] == ':') return line_of_byte(bytes, at);
  }
  return 1;
}

namespace {

// A constant: a string as it stands, or the empty text for null.
std::string constant(const SourceText& source, const ObservatoryCode& code, const json& entry,
                     const char* name) {
  const auto found = entry.find(name);
  if (found == entry.end() || !(found->is_string() || found->is_null())) {
    throw source_error(source.name, json_line_of_code(source, code.code),
                       "the code " + code.code + " has no \"" + name + "\" string or null");
  }
  return found->is_null() ? std::string() : found->get<std::string>();
}

}  // namespace

ObsCodesSource read_obscodes_json(const SourceText& source) {
  json document;
  try {
    document = json::parse(source.bytes);
  } catch (const json::parse_error& error) {
    // error.byte counts from 1 and may lie past the end.
    const std::size_t at = std::min<std::size_t>(error.byte, source.bytes.size());
    const int line = line_of_byte(source.bytes, at > 0 ? at - 1 : 0);
    if (error.byte >= source.bytes.size()) {
      throw source_error(source.name, line, "the JSON ends too early (truncated file?)");
    }
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line
    // L, column C: what went wrong"; the place is given already.
    const std::string what = error.what();
    const std::size_t column = what.find(", column ");
    const std::size_t cut =
        column == std::string::npos ? std::string::npos : what.find(": ", column);
    throw source_error(
        source.name, line,
        "not valid JSON (" + (cut == std::string::npos ? what : what.substr(cut + 2)) + ")");
  } catch (const json::out_of_range& error) {
    // A number beyond the range of a double, such as 1E400. nlohmann's text,
    // "[json.exception.out_of_range.406] number overflow parsing '1E400'",
    // names the number but not its place: the line is that of its first
    // occurrence.
    const std::string what = error.what();
    const std::size_t open = what.find('\'');
    const std::string number = open == std::string::npos
                                   ? std::string()
                                   : what.substr(open + 1, what.rfind('\'') - open - 1);
    const std::size_t at = number.empty() ? 0 : source.bytes.find(number);
    throw source_error(source.name, line_of_byte(source.bytes, at == std::string::npos ? 0 : at),
                       "a number too large for a double: " + number);
  }
  if (!document.is_object()) {
    throw source_error(source.name, 1,
                       "not the MPC's observatory-code JSON: it must be an object of codes");
  }
  ObsCodesSource result;
  result.format = ObsCodesFormat::MPC_JSON;
  for (const auto& [key, entry] : document.items()) {
    ObservatoryCode code;
    code.code = key;
    if (!entry.is_object()) {
      throw source_error(source.name, json_line_of_code(source, key),
                         "the code " + key + " is not an object");
    }
    code.longitude = constant(source, code, entry, "longitude");
    code.rhoCosPhi = constant(source, code, entry, "rhocosphi");
    code.rhoSinPhi = constant(source, code, entry, "rhosinphi");
    result.codes.push_back(code);
  }
  return result;
}
