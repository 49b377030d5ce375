/* apxElmdscr_display: the stand-in has no screen, so every draw request is
 * recorded in a journal that tests read through element_control.h. With
 * recording off (long runs), a call only reads the switch. */
#include <atomic>
#include <mutex>
#include <new>

#include "element_layout.h"
#include "elements/element_control.h"

namespace {

struct Journal {
    std::mutex mutex;
    std::vector<host::DisplayRecord> records;
    std::atomic<bool> recording{true};
};

Journal &journal() {
    static Journal *instance = new Journal; // never destroyed: used until exit
    return *instance;
}

constexpr int kLastView = 8;

} // namespace

extern "C" APX_EXPORT int apxElmdscr_display(const ElementDescriptor *dscr, int view, int drawMode) {
    if (!dscr || view < 0 || view > kLastView) return APX_ERROR;
    Journal &j = journal();
    if (!j.recording.load(std::memory_order_relaxed)) return APX_SUCCESS;
    std::lock_guard<std::mutex> lock(j.mutex);
    try {
        j.records.push_back({dscr, host::elements::elementType(&dscr->element), view, drawMode});
    } catch (const std::bad_alloc &) {
        return APX_NO_MEMORY;
    }
    return APX_SUCCESS;
}

namespace host {

std::vector<DisplayRecord> displayJournal() {
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    return j.records;
}

void clearDisplayJournal() {
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    j.records.clear();
}

void recordDisplays(bool on) {
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    j.recording.store(on, std::memory_order_relaxed);
}

} // namespace host
