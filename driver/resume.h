#pragma once

namespace zelto {

void save_resume_file();
void load_resume_file();
// 1 = continue the saved draw, 0 = no file or begin again.
int ask_resume();
[[noreturn]] void finish();

}  // namespace zelto
