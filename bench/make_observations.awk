# Writes an observation export of n varied optical observations, in the
# column layout of a template export, followed by the template's radar section.
# Each line takes the fixed text of a template line chosen at random and gets
# its own date, right ascension, declination, residuals, observatory code and
# selection flag, drawn at random, as in a real file of many apparitions.
# Usage: awk -v n=1000000 -v seed=1 -f make_observations.awk OBSCODES.DIS template.neo
BEGIN { srand(seed == "" ? 1 : seed) }

# First file: the observatory table; its codes are the first field.
FNR == NR { code = $0; sub(/,.*/, "", code); if (length(code) == 3) codes[++c] = code; next }

{ sub(/\r$/, "") }
FNR <= 7 { header[FNR] = $0; next }
/^!/ { radar = 1 }
radar { tail[++t] = $0; next }
{ optical[++o] = $0 }

# The text of `line` with `text` written over it from `column` (1-based) on.
function put(line, column, text) {
  return substr(line, 1, column - 1) text substr(line, column + length(text))
}
function pick(count) { return int(rand() * count) + 1 }
function residual() { return rand() < 0.05 ? (rand() - 0.5) * 200 : (rand() - 0.5) * 6 }

END {
  for (i = 1; i <= 7; i++) printf "%s\r\n", header[i]
  for (i = 0; i < n; i++) {
    line = optical[pick(o)]
    decimals = 4 + int(rand() * 4)
    day = sprintf("%02d.%0" decimals "d", pick(28), int(rand() * 10 ^ decimals))
    line = put(line, 18, sprintf("%04d %02d %-10s", 1893 + int(rand() * 133), pick(12), day))
    line = put(line, 51, sprintf("%02d %02d %06.3f", int(rand() * 24), int(rand() * 60),
                                 int(rand() * 60000) / 1000))
    line = put(line, 95, sprintf("%8.3f", residual()))
    line = put(line, 104, sprintf("%s%02d %02d %05.2f", rand() < 0.3 ? "-" : "+",
                                  int(rand() * 90), int(rand() * 60), int(rand() * 6000) / 100))
    line = put(line, 148, sprintf("%8.3f", residual()))
    line = put(line, 177, codes[pick(c)])
    line = put(line, 191, rand() < 0.9 ? "1" : "0")
    printf "%s\r\n", line
  }
  for (i = 1; i <= t; i++) printf "%s\r\n", tail[i]
}
