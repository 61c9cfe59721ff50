#!/usr/bin/env bash
# In the real window: each colour scheme on the C++, Python and HTML samples, with the current
# line highlighted and a few lines selected. The screen must show the scheme's background and its
# keyword colour; Classic keeps today's white. Screenshots (<scheme>-<sample>.png) are left in
# $E2E_SHOTS when it is set: look at them.
source "$(dirname "$0")/lib.sh"
need_screenshots
E2E_SHOT="$shots/failed.png"
data="$(cd "$(dirname "$0")/../highlight/data" && pwd)"

start_x
cp "$data/sample.cpp" "$e2e_tmp/sample.cpp"
cp "$data/sample.python" "$e2e_tmp/sample.py"
cp "$data/sample.html" "$e2e_tmp/sample.html"

# scheme background keyword-colour (as #rrggbb; the keyword colour is checked on the C++ sample)
schemes=(
  "classic #ffffff #0000ff"
  "light #ffffff #0b3fb8"
  "dark #1e1f22 #6cb6ff"
)
for entry in "${schemes[@]}"; do
  read -r scheme background keyword <<<"$entry"
  mkdir -p "$XDG_CONFIG_HOME/quillet"
  printf '[appearance]\ncolorScheme=%s\n\n[editor]\nhighlightCurrentLine=true\n' "$scheme" \
    >"$XDG_CONFIG_HOME/quillet/quillet.conf"
  for sample in sample.cpp sample.py sample.html; do
    start_quillet "$e2e_tmp/$sample"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    # Three lines selected; the caret line (highlighted) ends the selection.
    keys ctrl+Home Down Down Down Down shift+Down shift+Down shift+Down shift+End
    out="$shots/$scheme-${sample%.*}-${sample##*.}.png"
    # The first paint of the scheme is there once its background fills most of the screen.
    wait_for bash -c "import -window root '$out' 2>/dev/null && \
      [ \$(convert '$out' -alpha off -fuzz 2% -fill black +opaque '$background' -fill white -opaque '$background' \
        -format '%[fx:round(mean*w*h)]' info:) -gt 100000 ]" ||
      fail "$scheme on $sample: the background $background does not fill the window"
    if [ "$sample" = sample.cpp ]; then
      [ "$(colour_pixels "$out" "$keyword")" -gt 50 ] || fail "$scheme: no keyword in $keyword on $sample"
    fi
    kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
    app_pid=""
  done
done
echo "colour schemes shown: $(ls "$shots"/*.png | wc -l) screenshots"
