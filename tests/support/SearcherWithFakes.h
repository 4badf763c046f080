#pragma once

#include "FakeDrives.h"
#include "FakeProcessControl.h"
#include "FakeSearchWindows.h"
#include "MemorySettings.h"
#include "ScriptedMessages.h"
#include "database/TextSearch.h"

namespace zelkor::test {

// A directory database over fake services, each reachable for scripting and checking.
struct SearcherWithFakes {
    FakeDrives drives;
    ScriptedMessages messages;
    FakeProcessControl process;
    MemorySettings settings;
    FakeSearchWindows windows;
    TextSearch searcher{{drives, messages, process, settings}, windows};
};

}  // namespace zelkor::test
