/*
 * Calls transportAvailable on a thread started at construction and joined at destruction.
 */
#include "tracking/transport_warm_up.h"

#include "http/transport.h"

TransportWarmUp::TransportWarmUp() : opening_([] { transportAvailable(); }) {}

TransportWarmUp::~TransportWarmUp() { opening_.join(); }
