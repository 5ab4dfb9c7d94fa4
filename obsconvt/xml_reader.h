// Reading an XML document element by element, through the system's XML
// library: libxml2's reader on Linux, XmlLite on Windows.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

/// What a document holds, told in document order.
class XmlContent {
 public:
  virtual ~XmlContent() = default;
  /// An element begins; `name` is its local name, without a namespace prefix.
  virtual void begin_element(std::string_view name) = 0;
  /// Character data (or a CDATA section) in the element last begun and not
  /// yet ended, in UTF-8; it may come in several pieces.
  virtual void text(std::string_view text) = 0;
  /// The element last begun ends (an empty element ends right after it
  /// begins).
  virtual void end_element() = 0;
};

/// A document that cannot be read: not well-formed, or no reader at hand.
class XmlReadError : public std::runtime_error {
 public:
  /// `reason` says what is wrong, as it follows the file's name: "is not
  /// well-formed XML"; `line` is where the reader stopped (1 for the
  /// first), 0 when no line applies.
  XmlReadError(const std::string& reason, long long line)
      : std::runtime_error(reason), line_(line) {}
  long long line() const { return line_; }

 private:
  long long line_;
};

/// The reason of a document that is not well-formed.
inline constexpr std::string_view NOT_WELL_FORMED = "is not well-formed XML";

/// Reads `document` (its encoding as its declaration says, UTF-8 without
/// one) and tells `content` what it holds. Nothing is fetched from outside
/// the document and no entity other than the five of XML (and character
/// references) is expanded. Throws XmlReadError (NOT_WELL_FORMED) for a document
/// that is not well-formed or declares a document type, and XmlReadError with
/// another reason when the system has no XML reader; a document cut short
/// may or may not be reported, depending on the library.
void read_xml(std::string_view document, XmlContent& content);
