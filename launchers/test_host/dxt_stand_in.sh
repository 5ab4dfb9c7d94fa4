#!/bin/sh
# Stand-in for the console host DXT.EXE in the POSIX tests: writes DXT.RUN beside itself with
# how it was started (program path, current directory, arguments, PATH) and the size of the
# DXT.DXT it finds there. While DXT.HOLD lies beside it, it waits (a minute at most) before it
# writes anything.
here=${0%/*}
waited=0
while [ -e "$here/DXT.HOLD" ] && [ "$waited" -lt 1200 ]; do
  sleep 0.05
  waited=$((waited + 1))
done
startPath=$PATH
PATH=/usr/bin:/bin
{
  printf 'program=%s\n' "$0"
  printf 'cwd=%s\n' "$(pwd -P)"
  printf 'args=%s\n' "$#"
  for argument in "$@"; do printf 'arg=%s\n' "$argument"; done
  printf 'path=%s\n' "$startPath"
  printf 'config=%s\n' "$(wc -c < "$here/DXT.DXT")"
} > "$here/DXT.RUN.part"
mv "$here/DXT.RUN.part" "$here/DXT.RUN"
