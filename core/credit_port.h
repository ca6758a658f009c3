// The loopback port where the credit service listens and the game connects.
#pragma once
#include <cstdint>

const uint16_t CREDIT_SERVICE_PORT = 6667;
