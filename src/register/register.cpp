// Placeholder.
#include "register.hpp"
