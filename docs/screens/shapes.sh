#!/usr/bin/env bash
# The screens around the experiments at three screen shapes: the 16:9 design (1136x640), a 4:3 tablet
# (2048x1536) and a wide phone (2532x1170). One run a shape from the splash: the main menu with its
# buttons landed, level selection, a locked card answering a tap, the guide's first and last page over
# the potato battery, the experiment frame with its corner buttons, and its final popup. The pictures are
# docs/screens/shape_<W>x<H>_<name>.png. Run from anywhere after a build.
set -euo pipefail
cd "$(dirname "$0")/../.."
game=./build/programs/desktop/vexlora

for size in 1136x640 2048x1536 2532x1170; do
    w=${size%x*} h=${size#*x}
    # Level selection places its arrows at points of the visible area, a script taps in the centred
    # 1136 x 640 area (docs/running.md): the arrows' places in the script's terms at this shape.
    read -r nextX prevX arrowY < <(awk -v w="$w" -v h="$h" 'BEGIN {
        if (1136 / 640 > w / h) { vw = 1136; vh = 1136 / w * h } else { vw = 640 / h * w; vh = 640 }
        ox = (vw - 1136) / 2; oy = (vh - 640) / 2
        printf "%.1f %.1f %.1f\n", 1022 * vw / 1136 - ox, 120 * vw / 1136 - ox, 311 * vh / 640 - oy }')
    shot="docs/screens/shape_${size}"
    script=$(mktemp) data=$(mktemp -d)
    cat >"$script" <<EOF
# splash (3.1 s), then the menu once its buttons have landed
wait 5.2
shot ${shot}_menu.png
tap 577 74
# the loading screen, then level selection past its first second
wait 4.8
shot ${shot}_levels.png
tap ${nextX} ${arrowY}
wait 0.7
tap 568 320
wait 0.16
shot ${shot}_locked_card.png
wait 1
tap ${prevX} ${arrowY}
wait 0.7
tap 568 320
wait 1.7
shot ${shot}_guide_start.png
tap 1076 66
wait 0.5
tap 1076 66
wait 0.5
tap 1076 66
wait 0.5
tap 1076 66
wait 0.5
tap 1076 66
wait 0.5
shot ${shot}_guide_last_step.png
tap 994 506
wait 0.6
shot ${shot}_frame.png
drag 178 85 567 189
wait 0.3
drag 364 82 484 279
wait 1.2
drag 567 269 939 157
wait 0.3
drag 530 97 313 169
wait 0.2
drag 632 96 822 169
wait 0.2
drag 733 89 399 167
wait 0.2
drag 835 86 736 167
wait 0.3
drag 953 95 563 377
wait 6.5
shot ${shot}_final_popup.png
EOF
    "$game" --headless --size "$size" --script "$script" --data-dir "$data"
    rm -rf "$script" "$data"
done
