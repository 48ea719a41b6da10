// What the steps of a draw work on beyond the screen: the settings that
// shape it, the notice that says a failure, the list in use, and the run's
// last reveal. Made by the spine for each step; it holds nothing itself.
#pragma once

#include <optional>

#include "app/list_in_use.h"
#include "app/main_notice.h"
#include "app/settings.h"
#include "screens/fair_screen.h"
#include "screens/ui.h"

namespace zelto {

struct DrawWork {
    const Settings& settings;
    Ui& ui;
    MainNotice& notice;
    ListInUse& list;
    std::optional<ShownReveal>& last_reveal;
};

}  // namespace zelto
