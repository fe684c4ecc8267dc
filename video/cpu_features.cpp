#include "video/cpu_features.h"

#include <atomic>

namespace tavi {
namespace {

std::atomic<int> vectorUnit{-1};

int DetectVectorUnit() {
#if defined(__x86_64__) || defined(__i386__)
    // The fast form was made for processors with the MMX integer vector unit.
    return __builtin_cpu_supports("mmx") ? 1 : 0;
#else
    // Elsewhere the portable fast form gives the very same bytes, so pictures keep the
    // same colours on every machine.
    return 1;
#endif
}

}  // namespace

bool CpuSupports(SimdLevel level) {
    switch (level) {
    case SimdLevel::kScalar: return true;
#if defined(__x86_64__)
    case SimdLevel::kSsse3: return __builtin_cpu_supports("ssse3");
    case SimdLevel::kAvx2: return __builtin_cpu_supports("avx2");
#else
    case SimdLevel::kSsse3:
    case SimdLevel::kAvx2: return false;
#endif
    }
    return false;
}

SimdLevel BestSimdLevel() {
    static const SimdLevel best = CpuSupports(SimdLevel::kAvx2)    ? SimdLevel::kAvx2
                                  : CpuSupports(SimdLevel::kSsse3) ? SimdLevel::kSsse3
                                                                   : SimdLevel::kScalar;
    return best;
}

const char* SimdLevelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::kScalar: return "scalar";
    case SimdLevel::kSsse3: return "ssse3";
    case SimdLevel::kAvx2: return "avx2";
    }
    return "?";
}

int VectorUnit() {
    const int value = vectorUnit.load(std::memory_order_relaxed);
    if (value >= 0) {
        return value;
    }
    RefreshVectorUnit();
    return vectorUnit.load(std::memory_order_relaxed);
}

void RefreshVectorUnit() { vectorUnit.store(DetectVectorUnit(), std::memory_order_relaxed); }

}  // namespace tavi
