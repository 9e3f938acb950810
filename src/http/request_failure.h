// Why a request brought no usable answer, for whoever must tell a failed
// request from an answer without news: the transport's cause, or the HTTP
// status of an answer that was an error. Words for it are the caller's.
#pragma once

enum class RequestFault {
    None,
    NoClient,     // the HTTP client could not be set up, or the URL cannot be asked
    NameUnknown,  // the host name could not be resolved
    Refused,      // no connection could be made
    TimedOut,     // no complete answer within the time allowed
    Tls,          // the TLS handshake or the certificate check failed
    Dropped,      // the connection broke off before the answer was whole
    TooLarge,     // the answer was larger than a request may bring
    Stopped,      // the program stopped the request
    HttpStatus,   // the server answered with an error status (400 and above)
    Unreadable,   // an answer came but is none the reader knows (set by readers)
};

struct RequestFailure {
    RequestFault fault = RequestFault::None;
    int httpStatus = 0;  // HttpStatus: the status code

    bool failed() const { return fault != RequestFault::None; }
    bool operator==(const RequestFailure&) const = default;
};
