#include "window/reader_visibility.h"

namespace a11y {

void tellVisible(QWidget *) {}

} // namespace a11y
