// Reading ADES files in their XML form.
#include "ades_xml.h"

#include <string>
#include <utility>

#include "ades_records.h"
#include "run_error.h"
#include "text.h"
#include "xml_reader.h"

namespace {

constexpr std::pair<std::string_view, AdesKind> RECORD_ELEMENTS[] = {
    {"optical", AdesKind::OPTICAL},       {"radar", AdesKind::RADAR},
    {"offset", AdesKind::OFFSET},         {"occultation", AdesKind::OCCULTATION},
    {"opticalResidual", AdesKind::OTHER}, {"radarResidual", AdesKind::OTHER},
};

constexpr std::string_view BLANKS = " \t\r\n";

// Gathers each record's fields from its child elements.
class AdesContent : public XmlContent {
 public:
  explicit AdesContent(ForeignFile& file) : file_(file) {}

  void begin_element(std::string_view name) override {
    ++depth_;
    if (recordDepth_ == 0) {
      for (const auto& [element, kind] : RECORD_ELEMENTS) {
        if (name == element) {
          recordDepth_ = depth_;
          record_ = AdesRecord{};
          record_.kind = kind;
        }
      }
    } else if (depth_ == recordDepth_ + 1) {
      field_ = name;
      text_.clear();
    }
  }

  void text(std::string_view text) override {
    if (recordDepth_ != 0 && depth_ == recordDepth_ + 1) text_ += text;
  }

  void end_element() override {
    if (recordDepth_ != 0 && depth_ == recordDepth_ + 1) {
      record_.add(field_, text_);
    } else if (recordDepth_ != 0 && depth_ == recordDepth_) {
      add_ades_record(record_, file_);
      recordDepth_ = 0;
    }
    --depth_;
  }

 private:
  ForeignFile& file_;
  int depth_ = 0;
  int recordDepth_ = 0;  // the depth of the record being gathered, 0 outside one
  AdesRecord record_;
  std::string field_, text_;
};

// Where the markup after `at` that is no element (comments, processing
// instructions, blanks) ends.
std::size_t skip_misc(std::string_view document, std::size_t at) {
  while (true) {
    at = document.find_first_not_of(BLANKS, at);
    if (at == std::string_view::npos) return document.size();
    const std::string_view rest = document.substr(at);
    std::size_t end = std::string_view::npos;
    if (rest.substr(0, 4) == "<!--") {
      end = rest.find("-->", 4);
      if (end != std::string_view::npos) end += 3;
    } else if (rest.substr(0, 2) == "<?") {
      end = rest.find("?>", 2);
      if (end != std::string_view::npos) end += 2;
    } else {
      return at;
    }
    if (end == std::string_view::npos) return document.size();
    at += end;
  }
}

// Where the text before `end` that is no element ends, going backwards: the
// end of the last markup that is neither a comment nor a processing
// instruction.
std::size_t skip_misc_backwards(std::string_view document) {
  std::size_t end = document.size();
  while (true) {
    end = document.find_last_not_of(BLANKS, end == 0 ? 0 : end - 1);
    if (end == std::string_view::npos) return 0;
    const std::string_view before = document.substr(0, end + 1);
    std::size_t start = std::string_view::npos;
    if (before.size() >= 3 && before.substr(before.size() - 3) == "-->") {
      start = before.rfind("<!--");
    } else if (before.size() >= 2 && before.substr(before.size() - 2) == "?>") {
      start = before.rfind("<?");
    }
    if (start == std::string_view::npos) return end + 1;
    end = start;
    if (end == 0) return 0;
  }
}

bool is_name_end(char c) {
  return BLANKS.find(c) != std::string_view::npos || c == '>' || c == '/';
}

// What the markup of the document shows before it is parsed: whether it
// declares a document type, and whether it closes its root element at its
// end (after which only comments, processing instructions and blanks may
// follow).
struct Outline {
  bool documentType = false;
  bool closed = false;
};

Outline outline(std::string_view document) {
  Outline found;
  constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  std::size_t at = document.substr(0, 3) == BYTE_ORDER_MARK ? 3 : 0;
  at = skip_misc(document, at);
  if (document.substr(at, 9) == "<!DOCTYPE") {
    found.documentType = true;
    return found;
  }
  if (at >= document.size() || document[at] != '<') return found;
  std::size_t nameEnd = at + 1;
  while (nameEnd < document.size() && !is_name_end(document[nameEnd])) ++nameEnd;
  const std::string_view root = document.substr(at + 1, nameEnd - at - 1);
  const std::size_t tagEnd = document.find('>', nameEnd);
  if (root.empty() || tagEnd == std::string_view::npos) return found;
  if (document[tagEnd - 1] == '/') {
    found.closed = skip_misc(document, tagEnd + 1) == document.size();
    return found;
  }
  std::string_view body = document.substr(0, skip_misc_backwards(document));
  if (body.empty() || body.back() != '>') return found;
  body.remove_suffix(1);
  body = body.substr(0, body.find_last_not_of(BLANKS) + 1);
  const std::string closing = "</" + std::string(root);
  found.closed = body.size() >= closing.size() && body.size() > tagEnd &&
                 body.substr(body.size() - closing.size()) == closing;
  return found;
}

}  // namespace

void read_ades_xml(std::string_view document, std::string_view inputName, ForeignFile& file) {
  const Outline found = outline(document);
  if (found.documentType) {
    throw RunError(BAD_FILE_MODE,
                   quoted(inputName) + " declares a document type, which ADES files have not");
  }
  if (!found.closed) {
    throw RunError(INPUT_PAST_END,
                   quoted(inputName) + " is cut short: its XML ends before its root element does");
  }
  AdesContent content(file);
  try {
    read_xml(document, content);
  } catch (const XmlReadError& error) {
    std::string detail = quoted(inputName) + " " + error.what();
    if (error.line() > 0) detail += " (line " + std::to_string(error.line()) + ")";
    throw RunError(BAD_FILE_MODE, detail);
  }
}
