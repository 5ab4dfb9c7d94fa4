// Reading ADES files in their XML form.
#pragma once

#include <string_view>

#include "foreign_observations.h"

/// Reads the ADES records of the XML `document` into `file`: each element
/// optical, radar, offset, occultation, opticalResidual or radarResidual,
/// wherever it stands (in an obsBlock's obsData or right under the root), is
/// a record (ades_records.h) whose fields are the texts of its child
/// elements by their names; everything else (obsContext, comments) is
/// skipped. Throws RunError, naming the file: 62 when the document ends
/// before its root element is closed (the file was cut short), 54 when it
/// is not well-formed XML, declares a document type, or cannot be read.
void read_ades_xml(std::string_view document, std::string_view inputName, ForeignFile& file);
