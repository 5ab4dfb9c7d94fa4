// The lines OBSCONVT writes for each observation: .TMP lines of both kinds and
// MILRESID.DAT lines.
#include "output_lines.h"

#include <bit>
#include <cmath>
#include <cstdint>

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

// Collects the bytes of a channel.
class TextSink : public ByteSink {
 public:
  void put(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// The three site constants through `mask` as one statement, ended by `ending`.
void write_sites(OutputChannel& channel, const PictureMask& mask, const Observatory& site,
                 Ending ending) {
  channel.set_mask(mask);
  channel.write_double(site.site1, Ending::CONTINUE);
  channel.write_double(site.site2, Ending::CONTINUE);
  channel.write_double(site.site3, ending);
  channel.end_statement();
}

}  // namespace

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool same_site(const Observatory& a, const Observatory& b) {
  return same_bits(a.site1, b.site1) && same_bits(a.site2, b.site2) && same_bits(a.site3, b.site3);
}

void ObservationLines::write_site_text(OutputChannel& tmp, const PictureMask& mask,
                                       std::vector<SiteText>& texts, int station,
                                       const Observatory& site, Ending ending) {
  // Only a constant that is not finite can fail to format: such a site is
  // written number by number, so that it fails where that number stands.
  if (!std::isfinite(site.site1) || !std::isfinite(site.site2) || !std::isfinite(site.site3)) {
    write_sites(tmp, mask, site, ending);
    return;
  }
  if (station < 0) station = 0;
  if (static_cast<std::size_t>(station) >= texts.size()) texts.resize(station + 1);
  SiteText& text = texts[station];
  if (!text.known || !same_site(text.site, site)) {
    TextSink sink;
    OutputChannel channel = OutputChannel::for_file(sink, "");
    write_sites(channel, mask, site, Ending::CONTINUE);
    text = SiteText{site, std::move(sink.text), true};
  }
  tmp.write_text(text.text, ending);
}

void ObservationLines::write_optical(const OpticalRecord& record, double quality,
                                     const Observatory& site, OutputChannel& tmp,
                                     OutputChannel& residuals) {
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

  write_site_text(tmp, m.sites, sites_, record.station, site, Ending::END_LINE);
}

void ObservationLines::write_radar(const RadarRecord& record, const Observatory& station1,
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

  write_site_text(tmp, m.sites, sites_, record.station1, station1, Ending::CONTINUE);
  write_site_text(tmp, m.secondSites, secondSites_, record.station2, station2, Ending::END_LINE);
}
