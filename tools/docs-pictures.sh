#!/usr/bin/env bash
# Makes the README's pictures again from the built programs, headless:
#   docs/game.png    the game's own screenshot (F2) of the sample room, in a map test with Quote;
#   docs/editor.png  the editor's main window, drawn under Qt's offscreen platform
#                    (TAZZO_EDITOR_GRAB).
# Both run in a scratch folder whose "data" is build/run's, so neither the user's config.xml,
# lumadex.ini nor shader cache is touched.
#   tools/docs-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
tools/build.sh run_game lumadex

work="$(mktemp -d "${TMPDIR:-/tmp}/docs-pictures.XXXXXX")"
trap 'rm -rf "$work"' EXIT
ln -s "$repo/build/run/data" "$work/data"
mkdir -p "$work/shots" "$work/cache"
cp "$repo/build/run/tazzo" "$repo/build/run/lumadex" "$work/"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen TAZZO_MSGBOX=ok
export XDG_CACHE_HOME="$work/cache"

# The game: the window at scale 1 (640 x 360); F2 (scancode 59) once the room's light switch has
# faded it in and Quote has walked a little to the right (scancode 79), then the window closed.
echo '<Display scale="1"/>' > "$work/config.xml"
cat > "$work/input.txt" <<'EOF'
clock updates
40 down 79
70 up 79
100 down 59
101 up 59
120 quit
EOF
(cd "$work" && TAZZO_INPUT_SCRIPT=input.txt XDG_PICTURES_DIR="$work/shots" \
  ./tazzo MapTest sample_room BF_mychar_quote 3 9)
shot="$(ls "$work"/shots/*.png | head -n 1)"
cp "$shot" docs/game.png

# The editor: its main window drawn once it is shown, then closed, on an offscreen screen large
# enough for the whole calendar (1251 x 942).
echo '{"screens":[{"name":"docs","x":0,"y":0,"width":1280,"height":1000,"logicalDpi":96,"dpr":1}]}' \
  > "$work/screen.json"
(cd "$work" && QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" \
  TAZZO_EDITOR_GRAB="$work/editor.png" ./lumadex)
cp "$work/editor.png" docs/editor.png
echo "docs/game.png docs/editor.png written"
