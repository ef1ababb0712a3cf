/*
 * Chooses between the installed metrics and a fallback built on first use.
 */
#include "engine/ui/TextMetrics.h"

#include "engine/ui/FixedTextMetrics.h"

namespace td::engine {

const TextMetrics& TextMetrics::Current() {
    static const FixedTextMetrics fallback;
    return current_ ? *current_ : fallback;
}

}  // namespace td::engine
