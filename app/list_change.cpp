// The list chooser's consequences. Choosing a list copies it over ZELTO.ZLT
// and throws the draw away; going back keeps the draw by saving it.
//
// The copy comes before anything of the draw is thrown away: ZELTO.DAT is
// deleted only once the copy is complete on disk, just before it replaces
// ZELTO.ZLT. A failed copy leaves the old ZELTO.ZLT (the copy is atomic),
// shows the file service's message, and keeps the draw by saving it as the
// way back does (again, if the failure came after the delete). On a full or
// read-only disk that save fails as well: the draw is then held in memory and
// offered at the next prompt, and the message area says it is not on disk.
#include "app/list_change.h"
#include "app/resume_file.h"
#include "draw/resume_data.h"
#include "platform/directory.h"
#include "platform/file_copy.h"
#include "platform/text_file.h"
#include "screens/messages.h"

namespace zelto {
namespace {

constexpr int failure_tenths = 50;

void forget_draw() { delete_file(resume_file_name); }  // a missing file is normal here

// Every *.ZLT of the folder: the first 20 by name are offered, the rest counted.
void fill_choices(ListChoices& choices) {
    choices.count = 0;
    choices.more = 0;
    DirectorySearch search;
    for (bool found = find_first(search, "*.ZLT"); found; found = find_next(search))
        add_choice(choices, search.found_name.view(), search.found_file.view());
}

// The copy's failure must not end the program: the list on disk is whole,
// and the draw goes on from memory when the disk cannot take it either.
void keep_draw_after_failed_copy(Program& p) {
    if (replace_file(resume_file_name, format_resume(p.draw).view()) == FileError::none) return;
    p.draw_held = true;
    show_draw_not_saved(p.ui);
}

void install_choice(Program& p, int choice) {
    show_chooser_wait(p.ui);
    std::string_view file = p.choices.files[static_cast<std::size_t>(choice - 1)].view();
    if (file != list_file_name) {
        // The old draw goes only once the new list is complete on disk, and
        // just before it replaces the old list: a kill in between leaves the
        // old list without its draw, never the new list with the old draw.
        FileError error = prepare_copy(file, list_file_name);
        if (error == FileError::none) {
            forget_draw();
            error = install_copy(list_file_name);
        }
        if (error != FileError::none) {
            show_copy_failed(p.ui, file_error_text(error));
            keep_draw_after_failed_copy(p);
            pause_for_notice(p.con, p.timing, failure_tenths, p.ui.mouse_mode);
            return;
        }
    } else {
        forget_draw();
    }
    p.draw.remaining = 0;  // nothing of the old draw is left to save
    p.started = false;
    p.list_source.assign(file);
}

}  // namespace

void choose_list_file(Program& p) {
    fill_choices(p.choices);
    ChooserResult result = run_chooser(p.ui, p.choices);
    if (result.chosen) {
        install_choice(p, result.choice);
    } else {
        show_chooser_back(p.ui);
        save_resume_file(p);
    }
}

}  // namespace zelto
