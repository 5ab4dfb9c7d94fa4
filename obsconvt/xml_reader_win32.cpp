// Reading an XML document element by element through the system's XmlLite.
// mingw-w64 declares XmlLite but has no import library for it, so the
// reader's one entry point is taken from xmllite.dll when first needed, by
// its full path in the system directory: a DLL of that name beside the
// program or in the current directory is never loaded.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <objbase.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <climits>
#include <string>

#include "xml_reader.h"

namespace {

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

constexpr std::string_view NO_READER = "cannot be read: the system has no xmllite.dll";

CreateReader reader_factory() {
  static const CreateReader factory = []() -> CreateReader {
    char directory[MAX_PATH];
    const UINT length = GetSystemDirectoryA(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::string path = std::string(directory, length) + "\\xmllite.dll";
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr) return nullptr;
    return reinterpret_cast<CreateReader>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReader")));
  }();
  return factory;
}

// Releases a COM object when it goes.
template <typename T>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (object_ != nullptr) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T** put() { return &object_; }
  T* operator->() const { return object_; }
  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};

// A UTF-16 text of XmlLite in UTF-8.
std::string utf8(const WCHAR* text, UINT length) {
  if (length == 0) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), converted.data(), size, nullptr,
                      nullptr);
  return converted;
}

long long line_of(IXmlReader* reader) {
  UINT line = 0;
  return SUCCEEDED(reader->GetLineNumber(&line)) ? static_cast<long long>(line) : 0;
}

}  // namespace

void read_xml(std::string_view document, XmlContent& content) {
  const CreateReader create = reader_factory();
  if (create == nullptr) throw XmlReadError(std::string(NO_READER), 0);
  if (document.size() > static_cast<std::size_t>(UINT_MAX)) {
    throw XmlReadError(std::string(NOT_WELL_FORMED), 0);
  }
  Held<IXmlReader> reader;
  if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.put()), nullptr))) {
    throw XmlReadError(std::string(NO_READER), 0);
  }
  Held<IStream> stream;
  *stream.put() = SHCreateMemStream(reinterpret_cast<const BYTE*>(document.data()),
                                    static_cast<UINT>(document.size()));
  if (stream.get() == nullptr) throw XmlReadError(std::string(NOT_WELL_FORMED), 0);
  reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  if (FAILED(reader->SetInput(stream.get()))) throw XmlReadError(std::string(NOT_WELL_FORMED), 0);

  XmlNodeType type;
  HRESULT result;
  while ((result = reader->Read(&type)) == S_OK) {
    const WCHAR* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_Element: {
        const BOOL empty = reader->IsEmptyElement();
        if (FAILED(reader->GetLocalName(&text, &length))) break;
        content.begin_element(utf8(text, length));
        if (empty) content.end_element();
        break;
      }
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
        if (SUCCEEDED(reader->GetValue(&text, &length))) content.text(utf8(text, length));
        break;
      case XmlNodeType_EndElement:
        content.end_element();
        break;
      case XmlNodeType_DocumentType:
        throw XmlReadError(std::string(NOT_WELL_FORMED), line_of(reader.get()));
      default:
        break;
    }
  }
  if (FAILED(result)) throw XmlReadError(std::string(NOT_WELL_FORMED), line_of(reader.get()));
}
