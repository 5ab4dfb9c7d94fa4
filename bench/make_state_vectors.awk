# Writes n varied TrackStar state-vector lines: dates, times, positions and
# velocities drawn at random, positions from a thousand to a million km (a few
# beyond, which the .POS file writes in its overflow form).
# Usage: awk -v n=1000000 -v seed=1 -f make_state_vectors.awk
BEGIN {
  srand(seed == "" ? 1 : seed)
  split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", months, " ")
  for (i = 0; i < n; i++) {
    printf "%04d %s %02d  %02d:%02d:%02d %10.2f %10.2f %10.2f %10.6f %10.6f %10.6f\r\n",
           1990 + int(rand() * 40), months[int(rand() * 12) + 1], int(rand() * 28) + 1,
           int(rand() * 24), int(rand() * 60), int(rand() * 60),
           position(), position(), position(), velocity(), velocity(), velocity()
  }
}
function position() { return (rand() < 0.5 ? -1 : 1) * 10 ^ (3 + rand() * 3.1) }
function velocity() { return (rand() - 0.5) * 20 }
