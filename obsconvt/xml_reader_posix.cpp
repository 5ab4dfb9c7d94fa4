// Reading an XML document element by element through libxml2's reader.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

#include "xml_reader.h"

namespace {

// Walks the document with libxml2's pull reader and turns each node into a call on the caller's
// XmlContent, in document order, until the end or the first failure. Calls already made are not
// undone when an error is thrown later. The views handed over point into the reader's own strings,
// so content must copy what it keeps; a null string becomes an empty view.
std::string_view view(const xmlChar* text) {
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text));
}

}  // namespace

void read_xml(std::string_view document, XmlContent& content) {
  // xmlReaderForMemory takes the size as an int.
  if (document.size() > static_cast<std::size_t>(INT_MAX)) {
    throw XmlReadError(std::string(NOT_WELL_FORMED), 0);
  }
  // No network, no messages of the library's own on standard error; entities
  // are not substituted and no external document type is loaded.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
      xmlReaderForMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                         options),
      xmlFreeTextReader);
  if (!reader) throw XmlReadError(std::string(NOT_WELL_FORMED), 0);
  int result;
  // The reader gives 1 for a node, 0 at the end and a negative number on an error.
  while ((result = xmlTextReaderRead(reader.get())) == 1) {
    switch (xmlTextReaderNodeType(reader.get())) {
      case XML_READER_TYPE_ELEMENT: {
        content.begin_element(view(xmlTextReaderConstLocalName(reader.get())));
        // For <a/> the reader delivers no end node, so the end is told here.
        if (xmlTextReaderIsEmptyElement(reader.get()) == 1) content.end_element();
        break;
      }
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
        content.text(view(xmlTextReaderConstValue(reader.get())));
        break;
      case XML_READER_TYPE_END_ELEMENT:
        content.end_element();
        break;
      case XML_READER_TYPE_DOCUMENT_TYPE:
        throw XmlReadError(std::string(NOT_WELL_FORMED),
                           xmlTextReaderGetParserLineNumber(reader.get()));
      default:
        break;
    }
  }
  if (result < 0) {
    throw XmlReadError(std::string(NOT_WELL_FORMED),
                       xmlTextReaderGetParserLineNumber(reader.get()));
  }
}
