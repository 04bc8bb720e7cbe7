#!/usr/bin/env bash
# Start-up and memory of the app, without and with a banner host.
#
#   bash bench/startup/measure.sh [runs] [banner_host]
#
# Each run starts build/release/app/velmora in a real X window, on an Xvfb
# server of its own (a free display, -displayfd), with fresh data and config
# folders; runs with and without a banner take turns (the first of each pair
# alternates), so a busy spell of the machine falls on both. It notes when
# the first frame was painted and
# when the banner's web engine view was made (VELMORA_STARTUP_REPORT=1, times
# from just before exec), waits for the page to settle, then sums PSS over the
# app and every process below it (QtWebEngineProcess and its zygotes) from
# /proc/PID/smaps_rollup, and over the next 5 s the CPU time of that tree
# (from /proc/PID/stat) and the app's frame clock rate (VELMORA_CLOCK_REPORT=1).
# With no banner_host given, a page is served on a free
# local port by a small python server for the runs with a banner.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
host=${2:-}
app=build/release/app/velmora
settle=${SETTLE:-8}
work=$(mktemp -d)
server_pid=
xvfb_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

if [[ -z $host ]]; then
  mkdir -p "$work/www/trelkan/advertises"
  cat > "$work/www/trelkan/advertises/display_sorvik1" <<'HTML'
<!doctype html><html><head><style>html,body{margin:0;height:100%;overflow:hidden;background:#2a1a10}
a{display:block;height:100%;color:#f5e6c8;font:22px sans-serif;line-height:100px;text-align:center;text-decoration:none}</style></head>
<body><a href="/works.html">Fifty works</a></body></html>
HTML
  cat > "$work/serve.py" <<'PY'
import functools, http.server, sys
class H(http.server.SimpleHTTPRequestHandler):
    extensions_map = {'': 'text/html', '.html': 'text/html'}
    def log_message(self, *a): pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(H, directory=sys.argv[1]))
print(s.server_address[1], flush=True)
s.serve_forever()
PY
  python3 "$work/serve.py" "$work/www" > "$work/port" &
  server_pid=$!
  for _ in $(seq 50); do [[ -s $work/port ]] && break; sleep 0.1; done
  host=127.0.0.1:$(cat "$work/port")
fi

descendants() {
  local p=$1 c
  echo "$p"
  for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do descendants "$c"; done
}
pss_kb() {
  local total=0 p v
  for p in $(descendants "$1"); do
    v=$(awk '/^Pss:/{print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}

cpu_ticks() {
  local total=0 p v
  for p in $(descendants "$1"); do
    v=$(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
hz=$(getconf CLK_TCK)

export QT_QPA_PLATFORM=xcb VELMORA_STARTUP_REPORT=1 VELMORA_CLOCK_REPORT=1
[[ $(id -u) == 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1
printf '%-8s %4s %12s %14s %10s %6s %9s %9s\n' mode run first_paint_ms web_view_ms pss_mb procs cpu_pct ticks_s
for r in $(seq "$runs"); do
  order="none banner"
  (( r % 2 == 0 )) && order="banner none"
  for mode in $order; do
    mkdir -p "$work/run/cfg" "$work/run/data"
    log=$work/run/log
    t0=$(date +%s%3N)
    if [[ $mode == banner ]]; then
      XDG_CONFIG_HOME=$work/run/cfg XDG_DATA_HOME=$work/run/data VELMORA_BANNER_HOST=$host "$app" > "$log" 2>&1 &
    else
      XDG_CONFIG_HOME=$work/run/cfg XDG_DATA_HOME=$work/run/data VELMORA_BANNER_HOST= "$app" > "$log" 2>&1 &
    fi
    pid=$!
    sleep "$settle"
    pss=$(pss_kb "$pid")
    procs=$(descendants "$pid" | wc -l)
    c0=$(cpu_ticks "$pid")
    sleep 5
    c1=$(cpu_ticks "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    paint=$(awk '/startup: first paint at/{print $5; exit}' "$log")
    made=$(awk '/startup: web view made at/{print $6; exit}' "$log")
    rate=$(awk '/^clock:/{r=$2} END{print r}' "$log")
    printf '%-8s %4d %12s %14s %10.1f %6d %9.1f %9s\n' "$mode" "$r" "$((paint - t0))" \
      "$([[ -n $made ]] && echo $((made - t0)) || echo -)" "$(echo "$pss / 1024" | bc -l)" "$procs" \
      "$(echo "($c1 - $c0) * 100 / $hz / 5" | bc -l)" "$rate" | tee -a "$work/rows"
    rm -rf "$work/run"
  done
done

# Per mode and column: lowest to highest, and the median (the README's figures).
echo
printf '%-8s %-22s %s\n' mode column 'lowest to highest, median'
for mode in none banner; do
  for col in 3:first_paint_ms 4:web_view_ms 5:pss_mb 7:cpu_pct 8:ticks_s; do
    n=${col%%:*}
    name=${col#*:}
    vals=$(awk -v m="$mode" -v c="$n" '$1 == m && $c != "-" {print $c}' "$work/rows" | sort -g)
    [[ -z $vals ]] && { printf '%-8s %-22s never\n' "$mode" "$name"; continue; }
    printf '%-8s %-22s %s\n' "$mode" "$name" "$(echo "$vals" | awk '{v[NR] = $1} END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%s to %s, median %s", v[1], v[NR], m}')"
  done
done
