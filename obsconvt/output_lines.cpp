// The lines OBSCONVT writes for each observation: .TMP lines of both kinds and
// MILRESID.DAT lines.
#include "output_lines.h"

#include "picture_mask.h"

namespace {

// The picture masks, parsed once; the writer refers to one for a statement.
struct Masks {
  PictureMask jd{"########.###### "};
  PictureMask ra{"###.####### "};
  PictureMask dec{"+##.###### "};
  PictureMask quality{"###.## "};
  PictureMask sites{"##.###### ##.###### ###.#####"};
  PictureMask radarValue{"####.######### "};
  PictureMask radarAccuracy{" ##.#### "};
  PictureMask secondSites{" ##.##### ##.##### ###.####"};
  PictureMask residualNumber{"###### ########.###### "};
  PictureMask residual{" ###.###"};
};

const Masks& masks() {
  static const Masks MASKS;
  return MASKS;
}

// Column from which the accuracy of a radar line is written.
constexpr int RADAR_ACCURACY_COLUMN = 40;

// One statement of a single number through `mask`, ended without a line end.
// A failure is reported at the caller's place.
void write_in_mask(OutputChannel& channel, const PictureMask& mask, double value,
                   CodePlace where = CodePlace::here()) {
  channel.set_mask(mask);
  channel.write_double(value, Ending::CONTINUE, where);
  channel.end_statement();
}

}  // namespace

void write_optical_lines(const OpticalRecord& record, double quality, const Observatory& site,
                         OutputChannel& tmp, OutputChannel& residuals) {
  const Masks& m = masks();
  write_in_mask(tmp, m.jd, record.jd);

  residuals.set_mask(m.residualNumber);
  residuals.write_int32(record.number, Ending::CONTINUE);
  residuals.write_double(record.jd, Ending::CONTINUE);
  residuals.end_statement();

  write_in_mask(tmp, m.ra, record.ra);

  residuals.set_mask(m.residual);
  residuals.write_double(record.raResidual, Ending::CONTINUE);
  residuals.write_double(record.decResidual, Ending::END_LINE);

  write_in_mask(tmp, m.dec, record.dec);

  write_in_mask(tmp, m.quality, quality);

  tmp.set_mask(m.sites);
  tmp.write_double(site.site1, Ending::CONTINUE);
  tmp.write_double(site.site2, Ending::CONTINUE);
  tmp.write_double(site.site3, Ending::END_LINE);
}

void write_radar_line(const RadarRecord& record, const Observatory& station1,
                      const Observatory& station2, OutputChannel& tmp) {
  const Masks& m = masks();
  write_in_mask(tmp, m.jd, record.jd);

  // Negated, so that a radar line tells itself from an optical one.
  write_in_mask(tmp, m.radarValue, -record.value);

  if (record.kind == RadarKind::RANGE) {
    tmp.write_text(" 0", Ending::CONTINUE);
  } else {
    tmp.write_int16(record.sign, Ending::CONTINUE);
  }
  tmp.tab_to(RADAR_ACCURACY_COLUMN);
  tmp.write_text("", Ending::CONTINUE);
  tmp.end_statement();

  write_in_mask(tmp, m.radarAccuracy, record.scaledAccuracy);

  tmp.set_mask(m.sites);
  tmp.write_double(station1.site1, Ending::CONTINUE);
  tmp.write_double(station1.site2, Ending::CONTINUE);
  tmp.write_double(station1.site3, Ending::CONTINUE);
  tmp.end_statement();

  tmp.set_mask(m.secondSites);
  tmp.write_double(station2.site1, Ending::CONTINUE);
  tmp.write_double(station2.site2, Ending::CONTINUE);
  tmp.write_double(station2.site3, Ending::END_LINE);
}
