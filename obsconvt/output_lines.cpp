// The lines OBSCONVT writes for each observation: .TMP lines of both kinds and
// MILRESID.DAT lines.
#include "output_lines.h"

#include <cstdint>

#include "picture_mask.h"
#include "run_error.h"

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

// Collects the bytes of a channel in `bytes`, as long as they fit there.
class FixedSink : public ByteSink {
 public:
  FixedSink(char* bytes, std::size_t capacity) : bytes_(bytes), capacity_(capacity) {}
  void put(std::string_view bytes) override {
    fits_ = fits_ && bytes.size() <= capacity_ - size_;
    if (fits_) size_ += bytes.copy(bytes_ + size_, bytes.size());
  }
  std::size_t size() const { return fits_ ? size_ : 0; }

 private:
  char* bytes_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  bool fits_ = true;
};

// The three site constants through `mask` as one statement, ended by `ending`.
void write_sites(OutputChannel& channel, const PictureMask& mask, double site1, double site2,
                 double site3, Ending ending) {
  channel.set_mask(mask);
  channel.write_double(site1, Ending::CONTINUE);
  channel.write_double(site2, Ending::CONTINUE);
  channel.write_double(site3, ending);
  channel.end_statement();
}

void write_sites(OutputChannel& channel, const PictureMask& mask, const Observatory& station,
                 Ending ending) {
  write_sites(channel, mask, station.site1, station.site2, station.site3, ending);
}

}  // namespace

ObservationLines::ObservationLines(const ObservatoryTable& observatories)
    : observatories_(observatories) {}

ObservationLines::SiteText ObservationLines::site_text(const PictureMask& mask, int station) const {
  SiteText text;
  FixedSink sink(text.bytes, sizeof text.bytes);
  OutputChannel channel = OutputChannel::for_file(sink, "");
  try {
    write_sites(channel, mask, observatories_.entry(station), Ending::CONTINUE);
  } catch (const RunError&) {
    // Written number by number, it fails where the failing number stands.
    text.form = SiteText::BY_NUMBER;
    return text;
  }
  text.size = static_cast<std::uint8_t>(sink.size());
  text.form = text.size > 0 ? SiteText::TEXT : SiteText::BY_NUMBER;
  return text;
}

void ObservationLines::write_site_text(OutputChannel& tmp, const PictureMask& mask,
                                       std::vector<SiteText>& texts, int station, Ending ending) {
  // Every index outside the table stands for the same empty entry. A list
  // of texts is made when its first line is written: most files have no
  // second sites.
  const int size = observatories_.size();
  if (texts.empty()) texts.resize(static_cast<std::size_t>(size) + 1);
  SiteText& text = texts[station >= 0 && station < size ? station : size];
  if (text.form == SiteText::UNKNOWN) text = site_text(mask, station);
  if (text.form == SiteText::TEXT) {
    tmp.write_text(std::string_view(text.bytes, text.size), ending);
  } else {
    write_sites(tmp, mask, observatories_.entry(station), ending);
  }
}

void ObservationLines::write_optical(const OpticalRecord& record, double quality,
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

  if (record.ownSite) {
    // The observer's own place, which no other line shares.
    write_sites(tmp, m.sites, record.site.site1, record.site.site2, record.site.site3,
                Ending::END_LINE);
  } else {
    write_site_text(tmp, m.sites, sites_, record.station, Ending::END_LINE);
  }
}

void ObservationLines::write_radar(const RadarRecord& record, OutputChannel& tmp) {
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

  write_site_text(tmp, m.sites, sites_, record.station1, Ending::CONTINUE);
  write_site_text(tmp, m.secondSites, secondSites_, record.station2, Ending::END_LINE);
}
