/*
 * Defines namespace-scope query objects, with the selected channel starting at 1 and everything
 * else default-constructed.
 */
#include "core/query_state.h"

std::mutex queryLock;
TrackResult currentResult;
std::vector<BatchRow> batchRows;
std::atomic<ChannelId> selectedChannel{1};
std::string csrfTokenValue;
std::string historyText;
