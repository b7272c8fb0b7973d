#!/usr/bin/env bash
# The volume job on a 5-minute 1280x720 recording against the one tool
# command that does the same (picture copied, sound through the volume
# filter and the AAC encoder), run alternately in the same run.
# Prints engine.volume_ratio (engine time / tool time, best of the rounds).
# The sound jobs likewise, each against one tool command doing the same work
# (picture copied, AAC at 64 kbit/s, the mixed WAV as a second output):
# engine.dub_ratio (a 60 s narration over 60..120 s), engine.bgmusic_ratio
# (a 30 s MP3 looped from 60 s, voice 80 %) and engine.denoise_ratio (two
# passes; the tool's afftdn filter twice). engine.denoise_rss_ratio: peak
# resident memory of the engine process denoising a 60-minute soundtrack over
# that for 5 minutes.
# Then the merge job, then cut, delete and cover, on recordings in the
# writer's form (see their sections).
set -euo pipefail
build="${1:?build folder}"
rounds="${ENGINE_BENCH_ROUNDS:-3}"
bench="$build/bench/engine/engine_bench"
work="$build/bench/engine/data"
mkdir -p "$work"
src="$work/recording.mp4"
if [ ! -s "$src" ]; then
  ffmpeg -nostdin -loglevel error -y \
    -f lavfi -i testsrc=size=1280x720:rate=15:duration=300 \
    -f lavfi -i sine=frequency=440:sample_rate=22050:duration=300 \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -b:v 600k -pix_fmt yuv420p \
    -c:a aac -b:a 64k -ac 2 -ar 22050 "file:$src.part.mp4"
  mv "$src.part.mp4" "$src"
fi

now() { date +%s.%N; }
seconds() { local t0; t0=$(now); "$@" >/dev/null; awk -v a="$t0" -v b="$(now)" 'BEGIN { print b - a }'; }
min() { awk -v a="$1" -v b="${2:-$1}" 'BEGIN { print (a < b ? a : b) }'; }
clip() { # clip SECONDS PATH
  if [ ! -s "$2" ]; then
    ffmpeg -nostdin -loglevel error -y \
      -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$1" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$1" \
      -map 0:v -map 1:a -c:v libx264 -preset ultrafast -b:v 2M -pix_fmt yuv420p \
      -c:a aac -b:a 128k -ac 2 "file:$2.part.mp4"
    mv "$2.part.mp4" "$2"
  fi
}

# The cut, delete and cover jobs, each against one tool run with the writer's
# encoders: engine.cut_ratio (pieces at 20 s and 40 s), engine.delete_ratio
# (20..30 s left out), engine.cover_ratio (5-s head and tail pictures), on a
# 5-minute 1280x720 15-fps recording in the form the program writes its own
# (H.264 as the writer encodes it, AAC 64 kbit/s 22050 Hz stereo): its groups
# of pictures are copied, only those a seam falls in encoded again.
# engine.cut_seam_psnr_db: the lowest PSNR of any picture of the cut's pieces
# against the source's decoded picture. engine.cut_full_ratio: the same cut
# on the 60-s merge clip (another profile: encoded in full).
# ENGINE_BENCH_BEFORE may name another build's engine_bench: its times for
# the same jobs, in the same rounds, give engine.*_ratio_before (and
# engine.cut_full_ratio_before).
# ENGINE_BENCH_ONLY=cut runs this section alone.
cut_section() {
  local enc=(-c:v libx264 -preset veryfast -b:v 600k -g 250 -keyint_min 20 -pix_fmt yuv420p -c:a aac -b:a 64k)
  local own="$work/recording_own.mp4"
  if [ ! -s "$own" ]; then
    ffmpeg -nostdin -loglevel error -y \
      -f lavfi -i testsrc=size=1280x720:rate=15:duration=300 \
      -f lavfi -i sine=frequency=440:sample_rate=22050:duration=300 \
      -map 0:v -map 1:a "${enc[@]}" -forced-idr 1 -ac 2 -ar 22050 "file:$own.part.mp4"
    mv "$own.part.mp4" "$own"
  fi
  clip 60 "$work/merge60.mp4"
  local src60="$work/merge60.mp4"
  local pieces="$work/pieces"
  local before="${ENGINE_BENCH_BEFORE:-}"
  for c in head:red tail:blue; do
    [ -s "$work/${c%%:*}.png" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=${c#*:}:size=640x360" \
      -frames:v 1 "file:$work/${c%%:*}.png"
  done
  # jobs BENCH SUFFIX: the engine's times into cut_eng[JOB SUFFIX].
  jobs() {
    rm -rf "$pieces" && mkdir -p "$pieces"
    cut_eng[cut$2]=$(min "$("$1" cut "$own" "$pieces/" 20000 40000)" "${cut_eng[cut$2]:-}")
    cut_eng[delete$2]=$(min "$("$1" delete "$own" "$work/engine.mp4" 0 20000 30000 max)" "${cut_eng[delete$2]:-}")
    cut_eng[cover$2]=$(min "$("$1" cover "$own" "$work/head.png" 5 "$work/tail.png" 5 "$work/engine.mp4")" \
      "${cut_eng[cover$2]:-}")
  }
  declare -A cut_eng cut_tool
  for _ in $(seq "$rounds"); do
    jobs "$bench" ""
    [ -z "$before" ] || jobs "$before" _before
    rm -rf "$pieces" && mkdir -p "$pieces"
    cut_eng[cut_full]=$(min "$("$bench" cut "$src60" "$pieces/" 20000 40000)" "${cut_eng[cut_full]:-}")
    if [ -n "$before" ]; then
      rm -rf "$pieces" && mkdir -p "$pieces"
      cut_eng[cut_full_before]=$(min "$("$before" cut "$src60" "$pieces/" 20000 40000)" "${cut_eng[cut_full_before]:-}")
    fi
    rm -rf "$pieces" && mkdir -p "$pieces"
    cut_tool[cut_full]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$src60" -map 0:v -map 0:a "${enc[@]}" \
      -force_key_frames 20,40 -f segment -segment_times 20,40 -reset_timestamps 1 "$pieces/piece_%03d.mp4")" \
      "${cut_tool[cut_full]:-}")
    rm -rf "$pieces" && mkdir -p "$pieces"
    cut_tool[cut]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$own" -map 0:v -map 0:a "${enc[@]}" \
      -force_key_frames 20,40 -f segment -segment_times 20,40 -reset_timestamps 1 "$pieces/piece_%03d.mp4")" \
      "${cut_tool[cut]:-}")
    cut_tool[delete]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$own" \
      -vf "select='not(between(t,20,30))',setpts=N/FRAME_RATE/TB" \
      -af "aselect='not(between(t,20,30))',asetpts=N/SR/TB" "${enc[@]}" "file:$work/tool.mp4")" "${cut_tool[delete]:-}")
    cut_tool[cover]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y \
      -loop 1 -framerate 15 -t 5 -i "file:$work/head.png" -f lavfi -t 5 -i anullsrc=r=22050:cl=stereo \
      -i "file:$own" \
      -loop 1 -framerate 15 -t 5 -i "file:$work/tail.png" -f lavfi -t 5 -i anullsrc=r=22050:cl=stereo \
      -filter_complex "[0:v]scale=1280:720,format=yuv420p[h];[3:v]scale=1280:720,format=yuv420p[t];[h][1:a][2:v][2:a][t][4:a]concat=n=3:v=1:a=1[v][a]" \
      -map "[v]" -map "[a]" "${enc[@]}" "file:$work/tool.mp4")" "${cut_tool[cover]:-}")
  done
  # The cut's pieces against the source, picture by picture.
  rm -rf "$pieces" && mkdir -p "$pieces"
  "$bench" cut "$own" "$pieces/" 20000 40000 >/dev/null
  local start=0 low=inf n p
  for p in "$pieces"/*.mp4; do
    n=$(ffprobe -v error -select_streams v -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "file:$p")
    ffmpeg -nostdin -loglevel error -i "file:$p" -i "file:$own" -filter_complex \
      "[1:v]trim=start_frame=$start,setpts=PTS-STARTPTS[r];[0:v][r]psnr=stats_file=$work/psnr.log:shortest=1" -f null -
    low=$(awk -v l="$low" '{ for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { v = substr($i, 10);
      if (v != "inf" && (l == "inf" || v + 0 < l + 0)) l = v } } END { print l }' "$work/psnr.log")
    start=$((start + n))
  done
  rm -rf "$pieces" "$work/engine.mp4" "$work/tool.mp4" "$work/psnr.log"
  for j in cut delete cover; do
    echo "engine.${j}_seconds: ${cut_eng[$j]}"
    echo "engine.${j}_tool_seconds: ${cut_tool[$j]}"
    awk -v n="$j" -v e="${cut_eng[$j]}" -v t="${cut_tool[$j]}" 'BEGIN { printf "engine.%s_ratio: %.3f\n", n, e / t }'
    [ -z "$before" ] || awk -v n="$j" -v e="${cut_eng[${j}_before]}" -v t="${cut_tool[$j]}" \
      'BEGIN { printf "engine.%s_ratio_before: %.3f\n", n, e / t }'
  done
  echo "engine.cut_seam_psnr_db: $low"
  awk -v e="${cut_eng[cut_full]}" -v t="${cut_tool[cut_full]}" 'BEGIN { printf "engine.cut_full_ratio: %.3f\n", e / t }'
  [ -z "$before" ] || awk -v e="${cut_eng[cut_full_before]}" -v t="${cut_tool[cut_full]}" \
    'BEGIN { printf "engine.cut_full_ratio_before: %.3f\n", e / t }'
}
# The merge job on two 60-s 1280x720 25-fps recordings in the writer's form
# (their groups copied, the sound encoded again) against the tool's concat
# filter with the writer's settings: engine.merge_ratio, and the merge's peak
# memory for 2 x 60 s and 2 x 10 s (flat when equal). engine.merge_full_ratio:
# the same on two clips of another profile and sound format (encoded in full).
# ENGINE_BENCH_BEFORE gives engine.merge_ratio_before and
# engine.merge_full_ratio_before; ENGINE_BENCH_ONLY=merge
# runs this section alone.
merge_section() {
  local own60="$work/merge_own60.mp4" own10="$work/merge_own10.mp4" s
  for s in 60 10; do
    local f="$work/merge_own$s.mp4"
    [ -s "$f" ] && continue
    ffmpeg -nostdin -loglevel error -y \
      -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$s" \
      -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=$s" \
      -map 0:v -map 1:a -c:v libx264 -preset veryfast -b:v 600k -g 250 -keyint_min 20 -pix_fmt yuv420p \
      -forced-idr 1 -c:a aac -b:a 64k -ac 2 -ar 22050 "file:$f.part.mp4"
    mv "$f.part.mp4" "$f"
  done
  clip 60 "$work/merge60.mp4"
  cp -f "$work/merge60.mp4" "$work/merge60b.mp4"
  cp -f "$own60" "$work/merge_own60b.mp4"
  local before="${ENGINE_BENCH_BEFORE:-}" best_merge="" best_before="" best_full="" best_full_before="" best_concat=""
  local best_concat_full=""
  local peak_long="" peak_short out t
  concat() { # concat A B: the tool's seconds
    seconds ffmpeg -nostdin -loglevel error -y -i "file:$1" -i "file:$2" \
      -filter_complex "[0:v][0:a][1:v][1:a]concat=n=2:v=1:a=1[v][a]" -map "[v]" -map "[a]" \
      -c:v libx264 -preset veryfast -b:v 600k -g 250 -keyint_min 20 -pix_fmt yuv420p \
      -c:a aac -b:a 64k "file:$work/concat.mp4"
  }
  for _ in $(seq "$rounds"); do
    out=$("$bench" merge "$work/merged.mp4" "$own60" "$work/merge_own60b.mp4")
    best_merge=$(min "$(echo "$out" | sed -n 1p)" "$best_merge")
    peak_long=$(echo "$out" | sed -n 2p)
    [ -z "$before" ] || best_before=$(min "$("$before" merge "$work/merged.mp4" "$own60" "$work/merge_own60b.mp4" | sed -n 1p)" "$best_before")
    best_concat=$(min "$(concat "$own60" "$work/merge_own60b.mp4")" "$best_concat")
    best_full=$(min "$("$bench" merge "$work/merged.mp4" "$work/merge60.mp4" "$work/merge60b.mp4" | sed -n 1p)" "$best_full")
    [ -z "$before" ] || best_full_before=$(min "$("$before" merge "$work/merged.mp4" "$work/merge60.mp4" "$work/merge60b.mp4" |
      sed -n 1p)" "$best_full_before")
    best_concat_full=$(min "$(concat "$work/merge60.mp4" "$work/merge60b.mp4")" "$best_concat_full")
  done
  peak_short=$("$bench" merge "$work/merged.mp4" "$own10" "$own10" | sed -n 2p)
  rm -f "$work/merged.mp4" "$work/concat.mp4"
  echo "engine.merge_seconds: $best_merge"
  echo "engine.concat_seconds: $best_concat"
  awk -v e="$best_merge" -v t="$best_concat" 'BEGIN { printf "engine.merge_ratio: %.3f\n", e / t }'
  [ -z "$before" ] || awk -v e="$best_before" -v t="$best_concat" 'BEGIN { printf "engine.merge_ratio_before: %.3f\n", e / t }'
  awk -v e="$best_full" -v t="$best_concat_full" 'BEGIN { printf "engine.merge_full_ratio: %.3f\n", e / t }'
  [ -z "$before" ] || awk -v e="$best_full_before" -v t="$best_concat_full" \
    'BEGIN { printf "engine.merge_full_ratio_before: %.3f\n", e / t }'
  echo "engine.merge_peak_mb_2x60s: $peak_long"
  echo "engine.merge_peak_mb_2x10s: $peak_short"
}
# Memory of a long denoise against a short one (small picture, steady noise):
# engine.denoise_rss_ratio; ENGINE_BENCH_BEFORE gives
# engine.denoise_rss_ratio_before, run alternately with it.
# ENGINE_BENCH_ONLY=denoise_rss runs this section alone.
denoise_rss_section() {
  local minutes clip before="${ENGINE_BENCH_BEFORE:-}"
  for minutes in 5 60; do
    clip="$work/noise$minutes.mp4"
    [ -s "$clip" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=1:duration=$((minutes * 60)) \
      -f lavfi -i anoisesrc=sample_rate=22050:amplitude=0.1:duration=$((minutes * 60)) -map 0:v -map 1:a \
      -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 64k -ac 2 "file:$clip"
  done
  # rss BENCH CLIP: the job's peak resident size in KiB.
  rss() { /usr/bin/time -f %M "$1" denoise "$2" 2 "$work/engine.mp4" 2>&1 >/dev/null | tail -1; }
  local short_rss long_rss short_before long_before
  short_rss=$(rss "$bench" "$work/noise5.mp4")
  [ -z "$before" ] || short_before=$(rss "$before" "$work/noise5.mp4")
  long_rss=$(rss "$bench" "$work/noise60.mp4")
  [ -z "$before" ] || long_before=$(rss "$before" "$work/noise60.mp4")
  rm -f "$work/engine.mp4"
  awk -v l="$long_rss" -v s="$short_rss" 'BEGIN { printf "engine.denoise_rss_ratio: %.3f\n", l / s }'
  [ -z "$before" ] ||
    awk -v l="$long_before" -v s="$short_before" 'BEGIN { printf "engine.denoise_rss_ratio_before: %.3f\n", l / s }'
}
if [ "${ENGINE_BENCH_ONLY:-}" = denoise_rss ]; then
  denoise_rss_section
  exit 0
fi
# Delete on a 60-s 640x360 clip of variable frame rate (25 pictures a second
# for 4 s, then 6.25), 2..4 s left out, against the tool's select/aselect
# command for the same range with the writer's encoders:
# engine.vfr_delete_ratio. ENGINE_BENCH_BEFORE gives
# engine.vfr_delete_ratio_before; ENGINE_BENCH_ONLY=vfr runs this section alone.
vfr_section() {
  local enc=(-c:v libx264 -preset veryfast -b:v 600k -g 250 -keyint_min 20 -pix_fmt yuv420p -c:a aac -b:a 64k)
  local vfr="$work/vfr60.mp4" before="${ENGINE_BENCH_BEFORE:-}"
  if [ ! -s "$vfr" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=60 \
      -f lavfi -i sine=frequency=440:sample_rate=22050:duration=60 \
      -vf "select='if(lt(n,100),1,not(mod(n,4)))'" -fps_mode passthrough \
      -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 64k "file:$vfr.part.mp4"
    mv "$vfr.part.mp4" "$vfr"
  fi
  local vfr_eng="" vfr_before="" vfr_tool=""
  for _ in $(seq "$rounds"); do
    vfr_eng=$(min "$("$bench" delete "$vfr" "$work/engine.mp4" 0 2000 4000 max)" "$vfr_eng")
    [ -z "$before" ] || vfr_before=$(min "$("$before" delete "$vfr" "$work/engine.mp4" 0 2000 4000 max)" "$vfr_before")
    vfr_tool=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$vfr" \
      -vf "select='not(between(t,2,4))',setpts=N/FRAME_RATE/TB" \
      -af "aselect='not(between(t,2,4))',asetpts=N/SR/TB" "${enc[@]}" "file:$work/tool.mp4")" "$vfr_tool")
  done
  rm -f "$work/engine.mp4" "$work/tool.mp4"
  echo "engine.vfr_delete_seconds: $vfr_eng"
  echo "engine.vfr_delete_tool_seconds: $vfr_tool"
  awk -v e="$vfr_eng" -v t="$vfr_tool" 'BEGIN { printf "engine.vfr_delete_ratio: %.3f\n", e / t }'
  [ -z "$before" ] || awk -v e="$vfr_before" -v t="$vfr_tool" \
    'BEGIN { printf "engine.vfr_delete_ratio_before: %.3f\n", e / t }'
}
if [ "${ENGINE_BENCH_ONLY:-}" = vfr ]; then
  vfr_section
  exit 0
fi
if [ "${ENGINE_BENCH_ONLY:-}" = merge ]; then
  merge_section
  exit 0
fi
if [ "${ENGINE_BENCH_ONLY:-}" = cut ]; then
  cut_section
  exit 0
fi

best_engine=""
best_tool=""
for _ in $(seq "$rounds"); do
  t=$("$bench" "$src" 80 "$work/engine.mp4")
  best_engine=$(awk -v a="$t" -v b="${best_engine:-$t}" 'BEGIN { print (a < b ? a : b) }')
  t0=$(now)
  ffmpeg -nostdin -loglevel error -y -i "file:$src" -map 0:v:0 -map 0:a:0 -vcodec copy \
    -af volume=0.8 -acodec aac "file:$work/tool.mp4"
  t=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { print b - a }')
  best_tool=$(awk -v a="$t" -v b="${best_tool:-$t}" 'BEGIN { print (a < b ? a : b) }')
done

narration="$work/narration.wav"
music="$work/music.mp3"
[ -s "$narration" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=600:sample_rate=22050:duration=60 \
  -ac 1 "file:$narration"
[ -s "$music" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=330:sample_rate=44100:duration=30 \
  -ac 2 -b:a 128k "file:$music"
mixed_out=(-map "[w]" -c:a pcm_s16le -ar 22050 -ac 2 "file:$work/tool.wav")
declare -A eng tool
for _ in $(seq "$rounds"); do
  eng[dub]=$(min "$("$bench" dub "$src" "$narration" 60000 120000 "$work/engine.mp4" "$work/engine.wav")" "${eng[dub]:-}")
  tool[dub]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$src" -i "file:$narration" -filter_complex \
    "[0:a]volume=0:enable='between(t,60,120)'[m];[1:a]adelay=60000:all=1[d];[m][d]amix=inputs=2:duration=first:normalize=0,asplit[a][w]" \
    -map 0:v -map "[a]" -c:v copy -c:a aac -b:a 64k "file:$work/tool.mp4" "${mixed_out[@]}")" "${tool[dub]:-}")
  eng[bgmusic]=$(min "$("$bench" bgmusic "$src" "$music" 60000 80 "$work/engine.mp4" "$work/engine.wav")" "${eng[bgmusic]:-}")
  tool[bgmusic]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$src" -stream_loop -1 -i "file:$music" -filter_complex \
    "[0:a]volume=0.8[v];[1:a]volume=0.2,adelay=60000:all=1[m];[v][m]amix=inputs=2:duration=first:normalize=0,asplit[a][w]" \
    -map 0:v -map "[a]" -c:v copy -c:a aac -b:a 64k "file:$work/tool.mp4" "${mixed_out[@]}")" "${tool[bgmusic]:-}")
  eng[denoise]=$(min "$("$bench" denoise "$src" 2 "$work/engine.mp4")" "${eng[denoise]:-}")
  tool[denoise]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$src" -map 0:v -map 0:a -c:v copy \
    -af afftdn,afftdn -c:a aac -b:a 64k "file:$work/tool.mp4")" "${tool[denoise]:-}")
done
rm -f "$work/engine.mp4" "$work/tool.mp4" "$work/engine.wav" "$work/tool.wav"
echo "engine.volume_seconds: $best_engine"
echo "engine.tool_seconds: $best_tool"
awk -v e="$best_engine" -v t="$best_tool" 'BEGIN { printf "engine.volume_ratio: %.3f\n", e / t }'

merge_section
for j in dub bgmusic denoise; do
  awk -v n="$j" -v e="${eng[$j]}" -v t="${tool[$j]}" 'BEGIN { printf "engine.%s_ratio: %.3f\n", n, e / t }'
done

denoise_rss_section

cut_section

vfr_section

# A stop during each job on the 5-minute recording, once it has reported
# 10 %: engine.stop_ms, the slowest job's time from tavEdit_Stop to its
# completion report.
stop_ms=0
stop_one() {
  local ms
  ms=$("$bench" stop "$@") || { echo "engine.stop: the job ended before the stop: $1" >&2; return; }
  stop_ms=$(awk -v a="$ms" -v b="$stop_ms" 'BEGIN { print (a > b ? a : b) }')
  echo "engine.stop_ms_$1: $ms"
}
rm -rf "$pieces" && mkdir -p "$pieces"
stop_one volume "$src" 80 "$work/engine.mp4"
stop_one denoise "$src" 2 "$work/engine.mp4"
stop_one merge "$work/engine.mp4" "$src" "$src"
stop_one cut "$src" "$pieces/" 60000 120000
stop_one delete "$src" "$work/engine.mp4" 0 60000 120000 max
stop_one cover "$src" "$work/head.png" 5 "$work/tail.png" 5 "$work/engine.mp4"
rm -rf "$pieces" "$work/engine.mp4"
echo "engine.stop_ms: $stop_ms"

# The picture jobs on a 1-minute 1280x720 recording, each against one tool
# command doing the same work with the same encoders, alternately, best of
# the rounds: engine.scale_ratio (scale and pad, libx264, sound copied),
# engine.transcode_ratio (960x540 at 15 fps with the engine writer's
# settings, AAC 64 kbit/s 22050 Hz stereo), engine.watermark_ratio (a text and
# a picture; the peer overlays the picture and draws the text from a file)
# and engine.subtitle_ratio (20 texts; the peer burns the same texts and
# times from an SRT file).
pbench="$build/bench/engine/picture_bench"
cmake --build "$build" --target picture_bench >/dev/null
rec="$work/recording60.mp4"
if [ ! -s "$rec" ]; then
  ffmpeg -nostdin -loglevel error -y \
    -f lavfi -i testsrc2=size=1280x720:rate=15:duration=60 \
    -f lavfi -i sine=frequency=440:sample_rate=22050:duration=60 \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -b:v 600k -pix_fmt yuv420p \
    -c:a aac -b:a 64k -ac 2 -ar 22050 "file:$rec.part.mp4"
  mv "$rec.part.mp4" "$rec"
fi
logo="$work/logo.png"
[ -s "$logo" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=blue:size=200x120 -frames:v 1 "file:$logo"
mark_text="水印 Watermark"
printf '%s' "$mark_text" > "$work/mark.txt"
font_file=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
srt="$work/subs.srt"
: > "$srt"
for i in $(seq 0 19); do
  s=$((i * 3))
  printf '%d\n00:00:%02d,000 --> 00:00:%02d,500\n第%d句字幕 subtitle\n\n' $((i + 1)) "$s" $((s + 2)) $((i + 1)) >> "$srt"
done
x264=(-c:v libx264 -preset veryfast -b:v 600000 -g 250 -keyint_min 20 -pix_fmt yuv420p)
declare -A pe pt
for _ in $(seq "$rounds"); do
  pe[scale]=$(min "$(QT_QPA_PLATFORM=offscreen "$pbench" scale "$rec" 640 640 "$work/engine.mp4")" "${pe[scale]:-}")
  pt[scale]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$rec" -vf scale=640:360,pad=640:640:0:140:black \
    -vcodec libx264 -pix_fmt yuv420p -acodec copy "file:$work/tool.mp4")" "${pt[scale]:-}")
  pe[transcode]=$(min "$(QT_QPA_PLATFORM=offscreen "$pbench" transcode "$rec" 960 540 15 "$work/engine.mp4")" "${pe[transcode]:-}")
  pt[transcode]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$rec" -vf scale=960:540,pad=960:540:0:0:black \
    -r 15 "${x264[@]}" -c:a aac -b:a 64000 -ar 22050 -ac 2 "file:$work/tool.mp4")" "${pt[transcode]:-}")
  pe[watermark]=$(min "$(QT_QPA_PLATFORM=offscreen "$pbench" watermark "$rec" "$logo" "$mark_text" "$work/engine.mp4")" "${pe[watermark]:-}")
  pt[watermark]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$rec" -i "file:$logo" -filter_complex \
    "[0:v][1:v]overlay=900:500,drawtext=fontfile=$font_file:textfile=$work/mark.txt:expansion=none:fontsize=48:fontcolor=red:x=40:y=40" \
    "${x264[@]}" -c:a copy "file:$work/tool.mp4")" "${pt[watermark]:-}")
  pe[subtitle]=$(min "$(QT_QPA_PLATFORM=offscreen "$pbench" subtitle "$rec" 20 "$work/engine.mp4")" "${pe[subtitle]:-}")
  pt[subtitle]=$(min "$(seconds ffmpeg -nostdin -loglevel error -y -i "file:$rec" \
    -vf "subtitles=$srt:force_style='FontName=WenQuanYi Micro Hei,FontSize=30'" \
    "${x264[@]}" -c:a copy "file:$work/tool.mp4")" "${pt[subtitle]:-}")
done
rm -f "$work/engine.mp4" "$work/tool.mp4"
for j in scale transcode watermark subtitle; do
  echo "engine.${j}_seconds: ${pe[$j]}"
  echo "engine.${j}_tool_seconds: ${pt[$j]}"
  awk -v n="$j" -v e="${pe[$j]}" -v t="${pt[$j]}" 'BEGIN { printf "engine.%s_ratio: %.3f\n", n, e / t }'
done

# Peak resident memory of the subtitle burn-in at the limits of what one
# subtitle may hold: 400 texts of 200 characters at the largest font, eight
# shown at a time. engine.subtitle_peak_mib is the engine's process,
# engine.subtitle_tool_peak_mib the tool's run (its encoder included).
read -r sub_engine sub_tool < <(QT_QPA_PLATFORM=offscreen "$pbench" subtitle-memory "$rec" 400 200 8 "$work/engine.mp4")
rm -f "$work/engine.mp4"
echo "engine.subtitle_peak_mib: $sub_engine"
echo "engine.subtitle_tool_peak_mib: $sub_tool"
