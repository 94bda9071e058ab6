#pragma once
// The viewer program's own state: the product number whose notes it shows
// when it is started without an argument.

#include <QVariant>

namespace viewer {

// Empty at start; the first window to ask makes it 99 (every program).
extern QVariant Num_Appli_Evolution;

// The product number, 99 once it was still empty.
int productNumber();

}  // namespace viewer
