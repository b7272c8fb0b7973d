#!/usr/bin/env bash
# Uploads a 200 MiB random file over HTTPS to the local test service with
# HttpClient::UploadVideoFile and, alternately, with the curl tool sending the
# same fields and file; three rounds each. Prints
#   web.upload_seconds: best client upload
#   web.curl_seconds:   best curl tool upload
#   web.upload_ratio:   best client / best curl (target <= 1.1)
#   web.upload_rss_mib: growth of the client's peak resident memory during its upload (target < 32)
set -euo pipefail
build="${1:?build folder}"
bin="$build/bench/web/web_bench"
svc="$build/modules/web/tests/tavweb-testsvc"
[ -x "$bin" ] && [ -x "$svc" ] || cmake --build "$build" --target web_bench tavweb-testsvc >/dev/null
work="$(mktemp -d)"
svc_pid=""
cleanup() { [ -n "$svc_pid" ] && kill "$svc_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/key.pem" \
  -out "$work/cert.pem" -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null
head -c $((200 * 1024 * 1024)) /dev/urandom > "$work/clip.mp4"
mkfifo "$work/port"
"$svc" --cert "$work/cert.pem" --key "$work/key.pem" --data "$work/data" > "$work/port" 2>/dev/null &
svc_pid=$!
read -r _ port < "$work/port"
url="https://127.0.0.1:$port/store"

now() { date +%s.%N; }
best_client=999999; best_curl=999999; rss=0
for round in 1 2 3; do
  read -r secs growth < <("$bin" "$url" "$work/cert.pem" "$work/clip.mp4")
  rm -f "$work/data/store/"*
  t0=$(now)
  curl -sS --fail --cacert "$work/cert.pem" -o /dev/null \
    -F OSSAccessKeyId=ACCESS-1 -F callback=Y2FsbGJhY2s= -F id=WU_FILE_1 -F key=bench/upload.mp4 \
    -F name=clip.mp4 -F policy=cG9saWN5 -F signature=c2lnbmF0dXJl -F size=209715200 \
    -F success_action_status=200 -F type=video/mp4 -F "file=@$work/clip.mp4;type=video/mp4" "$url"
  t1=$(now)
  rm -f "$work/data/store/"*
  best_client=$(awk -v a="$secs" -v b="$best_client" 'BEGIN { print (a < b ? a : b) }')
  best_curl=$(awk -v t0="$t0" -v t1="$t1" -v b="$best_curl" 'BEGIN { t = t1 - t0; print (t < b ? t : b) }')
  rss=$(awk -v a="$growth" -v b="$rss" 'BEGIN { print (a > b ? a : b) }')
done
LC_ALL=C awk -v c="$best_client" -v t="$best_curl" -v r="$rss" 'BEGIN {
  printf "web.upload_seconds: %.2f\n", c
  printf "web.curl_seconds: %.2f\n", t
  printf "web.upload_ratio: %.2f\n", c / t
  printf "web.upload_rss_mib: %.1f\n", r
}'
