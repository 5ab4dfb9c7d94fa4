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

}  // namespace

void write_optical_lines(const OpticalRecord& record, double quality, const Observatory& site,
                         OutputChannel& tmp, OutputChannel& residuals) {
  const Masks& m = masks();
  tmp.set_mask(m.jd);
  tmp.write_double(record.jd, Ending::CONTINUE);
  tmp.end_statement();

  residuals.set_mask(m.residualNumber);
  residuals.write_int32(record.number, Ending::CONTINUE);
  residuals.write_double(record.jd, Ending::CONTINUE);
  residuals.end_statement();

  tmp.set_mask(m.ra);
  tmp.write_double(record.ra, Ending::CONTINUE);
  tmp.end_statement();

  residuals.set_mask(m.residual);
  residuals.write_double(record.raResidual, Ending::CONTINUE);
  residuals.write_double(record.decResidual, Ending::END_LINE);

  tmp.set_mask(m.dec);
  tmp.write_double(record.dec, Ending::CONTINUE);
  tmp.end_statement();

  tmp.set_mask(m.quality);
  tmp.write_double(quality, Ending::CONTINUE);
  tmp.end_statement();

  tmp.set_mask(m.sites);
  tmp.write_double(site.site1, Ending::CONTINUE);
  tmp.write_double(site.site2, Ending::CONTINUE);
  tmp.write_double(site.site3, Ending::END_LINE);
}

void write_radar_line(const RadarRecord& record, const Observatory& station1,
                      const Observatory& station2, OutputChannel& tmp) {
  const Masks& m = masks();
  tmp.set_mask(m.jd);
  tmp.write_double(record.jd, Ending::CONTINUE);
  tmp.end_statement();

  // Negated, so that a radar line tells itself from an optical one.
  tmp.set_mask(m.radarValue);
  tmp.write_double(-record.value, Ending::CONTINUE);
  tmp.end_statement();

  if (record.kind == RadarKind::RANGE) {
    tmp.write_text(" 0", Ending::CONTINUE);
  } else {
    tmp.write_int16(record.sign, Ending::CONTINUE);
  }
  tmp.tab_to(RADAR_ACCURACY_COLUMN);
  tmp.write_text("", Ending::CONTINUE);
  tmp.end_statement();

  tmp.set_mask(m.radarAccuracy);
  tmp.write_double(record.scaledAccuracy, Ending::CONTINUE);
  tmp.end_statement();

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
