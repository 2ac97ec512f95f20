// The calculator's error values, compared by identity with common::Is. They
// are distinct from the object layer's values of the same text.
#pragma once

#include "common/error.h"

namespace paglex::ps {

// A push onto a full stack, or procedures nested deeper than
// common::limits::kMaxPsNesting (read or run).
inline const common::ErrorId errStackOverflow{"stack overflow"};
// A pop of an empty stack, or a count reaching below its bottom.
inline const common::ErrorId errStackUnderflow{"stack underflow"};
inline const common::ErrorId errTypeCheck{"type check error"};
// A count out of its range, or the square root of a negative number.
inline const common::ErrorId errRangeCheck{"range check error"};
// A division by zero, or "exp" with a negative base and an exponent
// strictly between -1 and 1 other than 0.
inline const common::ErrorId errUndefinedResult{"undefined result error"};
// An operator name outside the 40 operators.
inline const common::ErrorId errUnsupportedOperand{"unsupported operand"};
// One evaluation ran more elements than its program holds plus
// common::limits::kMaxPsExtraSteps.
inline const common::ErrorId errStepLimit{"execution step limit exceeded"};

// Parse failures.
inline const common::ErrorId errNotAProgram{"invalid PS Program not starting with {"};
inline const common::ErrorId errEmptyOperand{"invalid operand (empty)"};

}  // namespace paglex::ps
