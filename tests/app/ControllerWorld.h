#pragma once
// What a controller needs around it in a test: a clock, scripted dialogs, settings in
// memory, the product overlay and an event manager.

#include "app/indEnviron.h"
#include "app/cuiSheetTree.h"
#include "app/indMain.h"
#include "app/cmcEvMan.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "platform/doubles/VirtualScheduler.h"
#include "overlay/cmcGTex.h"

#include <set>
#include <string>
#include <vector>

// Everything but the clock. The scheduler must be installed before these are made (the event
// manager starts its timer task at once), so a fixture names its clock as an earlier base.
struct ControllerStores {
    ControllerStores() { overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL"); }

    platform::ScopedScriptedDialogs dialogs;
    platform::SettingsTree store;
    platform::MemoryInstanceLock lock;
    indEnviron settings{indEnviron::kMutexName, store, lock, {1024, 768}};
    cmcGTex overlay;
    ScopedGTex install{overlay};
    cmcEvMan events;
};

struct VirtualClock {
    platform::ScopedVirtualTime time;
};

// The usual world: virtual time, then the stores.
struct ControllerWorld : VirtualClock, ControllerStores {};

// The sheets a kind's pruned tree reaches, each once. The 128 banks share one sheet kind and
// an image's bank table decides their rows: the first and one in the middle stand for them
// all, and with `lastBank` the last one too.
inline std::vector<std::string> TreeSheets(indMain& controller, bool lastBank = false) {
    std::vector<std::string> links;
    std::set<std::string> seen;
    int banks = 0;
    controller.Tree()->ForEach([&](cuiTreeNode& node, const ItemPath&) {
        const std::string link = node.Link();
        if (link.empty()) return;
        if (link.find("St_ChBank") != std::string::npos && banks++ % 64 != 0 && !(lastBank && banks == 128)) return;
        if (seen.insert(link).second) links.push_back(link);
    });
    return links;
}
