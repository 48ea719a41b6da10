// What `zelto --help` prints. Kept in a header of its own so that the text can
// be read and checked (line widths, every option named) apart from the code
// that parses the command line. Every line is at most 79 columns, so that it
// fits an 80-column terminal without wrapping.
#pragma once

#include <string_view>

namespace zelto {

// A raw string: every character up to the closing parenthesis and quote is printed as it stands,
// so notes cannot go inside, backslashes are not escapes, and that closing pair must not occur in
// the text. The last newline belongs to the text, since main prints it without adding one. Limits
// and defaults are typed by hand and must follow the code: 1..1000 for ZELTO_ESCDELAY, for
// example, is the range escape_delay_from accepts. Count line widths in terminal columns, not
// bytes: 氏名 is six bytes in UTF-8 but four columns wide.
inline constexpr std::string_view help_text = R"(Usage: zelto [OPTION]...
       zelto --replay SEED N
       zelto --verify RECORD

Draws the names of the list ZELTO.ZLT in the current folder one at a time,
at random and without repetition, and shows each in huge block letters.
Start it in the folder that holds the list. It needs a terminal of at least
80 columns by 24 rows.

Options:
  /M, -m, --mouse          use the mouse as well as the keys
  /B, -b, --cues           play sound cues at start and while a name appears
  /F, -f, --reverse-video  draw background colours as reverse video
  /Ln, -l N, --units=N     N delay units per second; skips the one-second
                           calibration at start
      --clicker            take the keys of a presentation remote (see below)
      --record FILE        append a line to FILE for every draw; each cycle
                           shows a fingerprint before its first name, and
                           its seed and salt are revealed in FILE at its end
      --fair               the room's number, typed before each cycle's first
                           name ("r"), is mixed into the order
      --room-number N      as --fair, with the number N for every cycle
      --verify RECORD      check a record of --record: every fingerprint,
                           room's number and name against the order (the
                           lists of this folder, or the --list file); exit 0
                           only when everything matches
      --say                speak each name (its reading) after it shows:
                           Open JTalk for Japanese, espeak-ng otherwise
      --replay SEED N      print the first N tokens that a fresh draw from
                           SEED gives for the list in this folder (or the
                           --list file), and exit
      --list FILE          draw from FILE instead of ZELTO.ZLT (which is then
                           neither read nor changed): UTF-8 or Shift-JIS, one
                           name a line in any script; blank lines and lines
                           that begin with "#" are skipped. A FILE ending in
                           .csv or .tsv is a spreadsheet export: its first
                           row is the header, and the names are one column
      --column N|HEADING   the column of the names in a .csv or .tsv list, by
                           number (default 1) or by its heading: --column 氏名
      --reading-column N|HEADING
                           the column of the names' readings (ふりがな),
                           shown under each name: --reading-column ふりがな
                           (a list of lines gives a reading after a tab)
      --no-header          the .csv or .tsv list has no header row
  -h, --help               print this help and exit
      --version            print the version and exit
The DOS-style options (/M /B /F /Ln) may be written in upper or lower case
and separated by spaces or commas: "zelto /m,/f" or "zelto /M /L350".

Keys and mouse (the mouse only with /M):
  Enter, left click          draw the next name
  Space, short right click   switch style: rising names or names at once
  Esc, right press of 1.5 s  open the menu
  h                          list the names called in this cycle
  a                          the name shown is absent today: mark it and draw
                             the next, as Enter does
  r                          with --fair: type the room's number
  Ctrl-L                     repaint the screen
  Other keys do nothing on any screen; Delete acts as Esc.
  With --clicker, on the main screen: Page Down, Right or Down (a remote's
    "next") draw the next name; Page Up, Left, Up, F5 and Shift-F5 do
    nothing; b or . (a remote's "blank") blank the screen until the next key
    or click. At the resume prompt Page Down or Right continue.
  In the menu: Esc or a left click on the left half ends the program;
    Enter or a left click on the right half changes the list.
  In the list chooser: the cursor keys (or pointing) select a list, Enter
    (or a left click) takes it, Esc (or a right click) goes back.
  At the resume prompt: Enter (or a left click) continues the saved draw,
    Esc (or a right click) begins again.

Files, all in the current folder:
  ZELTO.ZLT           the name list: Shift-JIS or UTF-8, one name per line
  *.ZLT               other lists, offered when the list is changed (with
                      --list: the files of its folder with its extension)
  ZELTO.DAT           a draw ended in the middle of a cycle, offered at start
                      (with --list, for that list only)
  .zelto-PID-N.tmp    hidden temporary files while a file is being replaced
One Zelto runs in a folder at a time: the folder is locked while it runs.

Environment:
  ZELTO_ENCODING      sjis or utf-8: the terminal's encoding (default: the
                      locale's)
  ZELTO_AMBIWIDTH     1 or 2: columns the terminal gives East Asian ambiguous
                      characters (default: measured at start)
  MDELAY              length of the delay unit in microseconds (default 532)
  ZELTO_PALETTE       fixed (the program's own colours) or terminal (the
                      terminal's palette); default fixed when COLORTERM is
                      truecolor or 24bit, terminal otherwise
  ZELTO_ESCDELAY      milliseconds a lone Esc waits for the rest of a key,
                      1..1000 (default 10)
  ZELTO_SOUND_DEVICE  ALSA PCM for the sound cues and voices (default
                      "default")
  ZELTO_SPEECH        open_jtalk, espeak-ng or off: the engine of --say
  ZELTO_GRAPHICS      kitty, sixel or off: the drawn name as a picture in
                      kitty's graphics protocol or as sixel, or block letters
                      (default: asked at start, kitty's where both answer)

Exit status: 0 after a normal end, 1 after a fatal error (the reason is
shown), a --list file that cannot be used, a record --verify finds wrong, or
when another Zelto runs in the folder, 2 for an unknown or misused option.

See zelto(1) for the list file's format.
)";

}  // namespace zelto
