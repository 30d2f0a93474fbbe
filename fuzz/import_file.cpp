// An export file given to --import.
#include "app/SaveExport.h"
#include "fuzz/FuzzTarget.h"

IDLERPG_FUZZ_TARGET(import_file) {
    saveexport::Record record;
    const std::string why = saveexport::Read(fuzz::Text(data, size), record);
    if (!why.empty()) {
        if (!record.empty()) __builtin_trap();  // a refusal gives no record at all
        return 0;
    }
    // Accepted: writing it out again reads back the same.
    saveexport::Record again;
    if (!saveexport::Read(saveexport::Write(record), again).empty() || again != record)
        __builtin_trap();
    return 0;
}
