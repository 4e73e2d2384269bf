#include <gtest/gtest.h>

#include "shelterflow/engine/ShelterEngine.h"
