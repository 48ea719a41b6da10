#!/usr/bin/env bash
# Every include between the program's folders points down the layers:
# app > screens > draw, names, font > terminal > platform.
# Prints each include that runs up or sideways and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/../.."
rank() {
  case $1 in
    platform) echo 0 ;; terminal) echo 1 ;; font | names | draw) echo 2 ;;
    screens) echo 3 ;; app) echo 4 ;; *) echo -1 ;;
  esac
}
# What each layer may use besides itself (the layers of the same rank do not
# see each other, except names, which uses the terminal's codec only).
allowed() {
  case $1 in
    platform) echo "" ;;
    terminal) echo "platform" ;;
    font) echo "" ;;
    names) echo "terminal platform" ;;
    draw) echo "platform" ;;
    screens) echo "terminal font draw names platform" ;;
    app) echo "screens terminal font draw names platform" ;;
  esac
}
bad=0
for folder in platform terminal font names draw screens app; do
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
