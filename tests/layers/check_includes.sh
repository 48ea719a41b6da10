#!/usr/bin/env bash
# Every include between the program's folders points down the layers:
# app > screens > draw, names, font > terminal > platform > text (font draws
# its glyphs in the terminal's picture cells).
# Prints each include that runs up or sideways and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/../.."
rank() {
  case $1 in
    text) echo 0 ;; platform) echo 1 ;; terminal) echo 2 ;; font | names | draw) echo 3 ;;
    screens) echo 4 ;; app) echo 5 ;; *) echo -1 ;;
  esac
}
# What each layer may use besides itself (the layers of the same rank do not
# see each other).
allowed() {
  case $1 in
    text) echo "" ;;
    platform) echo "text" ;;
    terminal) echo "platform text" ;;
    font) echo "terminal" ;;
    names) echo "text" ;;
    draw) echo "text" ;;
    screens) echo "terminal font draw names platform text" ;;
    app) echo "screens terminal font draw names platform text" ;;
  esac
}
bad=0
for folder in text platform terminal font names draw screens app; do
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(printf '%s' "$line" | sed -E 's/.*#\s*include\s+"([a-z_]+)\/.*/\1/')
    [ "$target" = "$folder" ] && continue
    [ "$(rank "$target")" -lt 0 ] && continue
    case " $(allowed "$folder") " in
      *" $target "*) ;;
      *) echo "$file includes $target/: $folder may not use it"; bad=1 ;;
    esac
  done < <(grep -HnE '^\s*#\s*include\s+"[a-z_]+/' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "every include points down the layers"
