// The lines OBSCONVT writes: .TMP lines of both kinds, MILRESID.DAT lines,
// the date sort into the .TP2 file and the .POS file.
#include "output_lines.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "number_text.h"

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

// Lines of a file held for sorting: their bytes one after the other, and
// where each starts, so that a line costs little more than its characters.
class LineStore {
 public:
  void add(const std::string& line) {
    starts_.push_back(bytes_.size());
    bytes_ += line;
  }
  std::size_t count() const { return starts_.size(); }
  std::string_view line(std::size_t index) const {
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
    return std::string_view(bytes_).substr(starts_[index], end - starts_[index]);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> starts_;
};

// The sort key: the line from its second character on.
std::string_view sort_key(std::string_view line) { return line.substr(line.empty() ? 0 : 1); }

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

void sort_by_date(InputFile& from, OutputChannel& to) {
  LineStore store;
  std::string line;
  while (!from.at_end()) {
    from.read_line(line);
    store.add(line);
  }
  std::vector<std::size_t> order(store.count());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&store](std::size_t a, std::size_t b) {
    return sort_key(store.line(a)) < sort_key(store.line(b));
  });
  for (const std::size_t index : order) to.write_text(store.line(index), Ending::END_LINE);
}

void write_pos_file(InputFile& sorted, OutputChannel& pos, std::string_view baseName,
                    TimeScale scale) {
  pos.write_text("Topocentric Observations of ", Ending::CONTINUE);
  pos.write_text(baseName, Ending::END_LINE);
  pos.write_text("-1 from NeoDys Database", Ending::CONTINUE);
  pos.end_statement();
  pos.write_text(" (Time is ", Ending::CONTINUE);
  pos.write_text(scale == TimeScale::TT ? "TT" : "UT", Ending::CONTINUE);
  pos.write_text(")", Ending::END_LINE);
  pos.write_text("2 in the format hh.mmsssss dd.mmssss", Ending::END_LINE);

  std::string line;
  while (!sorted.at_end()) {
    sorted.read_line(line);
    pos.write_text(line, Ending::END_LINE);
  }
  pos.write_text("0", Ending::END_LINE);
}
