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

#include <memory>

#include "app/fair.h"
#include "app/folder_files.h"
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

// Every *.ZLT of the folder, or with --list the files of the list's folder
// that share its extension: the first 20 by name are offered, the rest
// counted.
void fill_choices(const Roster& roster, ListChoices& choices) {
    choices.count = 0;
    choices.more = 0;
    DirectorySearch search;
    bool found = roster.active() ? find_first_in(search, roster_pattern(roster), roster.folder.c_str())
                                 : find_first(search, "*.ZLT");
    for (; found; found = find_next(search)) add_choice(choices, search.found_name.view(), search.found_file.view());
}

// The copy's failure must not end the program: the list on disk is whole,
// and the draw goes on from memory when the disk cannot take it either.
void keep_draw_after_failed_copy(Ui& ui, ListInUse& list) {
    if (replace_file(resume_file_name, resume_file_bytes(list).view()) == FileError::none) return;
    list.draw_held = true;
    show_draw_not_saved(ui);
}

// With --list a choice is read where it is, never copied: one that cannot be
// used says why and keeps the draw, as a failed copy does.
ListChange install_roster_choice(const DrawWork& work, std::string_view file) {
    Ui& ui = work.ui;
    ListInUse& list = work.list;
    show_chooser_wait(ui);
    Roster chosen = list.roster;
    switch_roster(chosen, file);
    auto trial = std::make_unique<ListLoad>();
    std::string problem = read_roster(chosen, *trial, RosterMessages::japanese);
    if (problem.empty()) problem = roster_path_problem(chosen, RosterMessages::japanese);
    if (!problem.empty()) {
        show_list_unusable(ui, problem);
        keep_draw_after_failed_copy(ui, list);
        pause_for_notice(ui.con, ui.timing, failure_tenths, ui.mouse_mode);
        return ListChange::kept;
    }
    forget_draw();
    reveal_pledge(work);  // the draw is left: its seed and salt, while its names are still at hand
    list.roster = chosen;
    list.load = *trial;  // the next pass takes it up as read
    list.load_read = true;
    list.draw.remaining = 0;  // nothing of the old draw is left to save
    return ListChange::new_list;
}

ListChange install_choice(const DrawWork& work, std::string_view file) {
    Ui& ui = work.ui;
    ListInUse& list = work.list;
    show_chooser_wait(ui);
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
            show_copy_failed(ui, file_error_text(error));
            keep_draw_after_failed_copy(ui, list);
            pause_for_notice(ui.con, ui.timing, failure_tenths, ui.mouse_mode);
            return ListChange::kept;
        }
    } else {
        forget_draw();
    }
    reveal_pledge(work);      // the draw is left: its seed and salt, while its names are still at hand
    list.draw.remaining = 0;  // nothing of the old draw is left to save
    list.list_source.assign(file);
    return ListChange::new_list;
}

}  // namespace

ListChange choose_list_file(const DrawWork& work, ListChoices& choices) {
    fill_choices(work.list.roster, choices);
    ChooserResult result = run_chooser(work.ui, choices);
    if (result.chosen) {
        std::string_view file = choices.files[static_cast<std::size_t>(result.choice - 1)].view();
        return work.list.roster.active() ? install_roster_choice(work, file) : install_choice(work, file);
    }
    show_chooser_back(work.ui);
    save_resume_file(work.ui.con, work.list);
    return ListChange::kept;
}

}  // namespace zelto
