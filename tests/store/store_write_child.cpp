// Helper of the crash test: opens the watch store in the run directory given
// as its argument and makes the crash writes one after another, printing the
// index of each before it starts, until it is killed.
#include <cstdio>
#include <cstdlib>

#include "crash_writes.h"
#include "store/watch_store.h"

namespace {

// Any write that does not succeed (the store did not open, a statement
// failed) ends the helper, and the parent sees the exit.
void expect(bool succeeded) {
    if (!succeeded) std::exit(3);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    WatchStore store;
    expect(store.open(argv[1]).health == StoreHealth::Usable);
    WatchStore::HistoryWriter writer = store.historyWriter();
    for (long index = 0;; ++index) {
        std::printf("%ld\n", index);
        std::fflush(stdout);
        const CrashOperation operation = crashOperation(index);
        const std::string history = generatedHistory(operation.waybill, operation.generation);
        WriteFailure failure;
        switch (operation.write) {
            case CrashWrite::Update:
                expect(writer.updateStoredHistory(operation.waybill, history).stored);
                break;
            case CrashWrite::Delete:
                expect(store.removeWatch(operation.waybill).kind == WatchChange::Done);
                break;
            case CrashWrite::Insert:
                expect(store.addWatch("", operation.waybill, history).kind == WatchChange::Done);
                break;
            case CrashWrite::Name:
                expect(store.setParcelName(operation.waybill,
                                           generatedName(operation.waybill, operation.generation),
                                           failure) == NameSaving::Saved);
                break;
        }
    }
}
