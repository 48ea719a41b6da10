#pragma once

namespace zelto {

void save_resume_file();
void load_resume_file();
// 1 = continue the saved draw, 0 = no file, a file that does not fit the
// list, or begin again.
int ask_resume();
[[noreturn]] void finish();
// The ending's rule for the file: a partly drawn cycle is saved, nothing or
// everything drawn deletes it.
void keep_or_forget_draw();

// True when ZELTO.DAT exists and describes a draw of the loaded list: four
// lines; a count equal to the tokens of the pool; valid tokens, strictly
// ascending, none above `name_count`, at most 150 bytes; a seed 0..999999;
// a mode 0 or 1. A file that exists but cannot be opened ends the program.
bool resume_file_fits();

// Leaves a notice on the screen long enough to read: returns after `tenths`
// tenths of a second, or sooner at a key or (in mouse mode) at a click, once
// the button is released.
void pause_for_notice(int tenths);

}  // namespace zelto
