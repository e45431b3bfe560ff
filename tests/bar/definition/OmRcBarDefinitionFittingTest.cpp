#include "bar/definition/OmRcBarDefinition.h"

#include <gtest/gtest.h>
