#pragma once
// Downloads over HTTP(S) into a local file, always from the network: no cached copy is used or
// kept. Only http and https addresses are fetched; a redirect is followed only to the same host.
// The call is synchronous (the event loop runs meanwhile) and bounded in time: by a stall and by a
// deadline for the whole transfer.

#include <string>

namespace net {

struct Download_Options {
  int timeout_ms = 30000;     // a transfer that stalls this long fails
  // A transfer not complete this long after the request (redirects included) fails: the largest
  // answer at a slow but working line.
  int deadline_ms = 600000;
  long long max_bytes = 64LL << 20;  // a larger answer fails
};

// Downloads url into local_file and returns true when the server delivered the file (status 2xx,
// at least one byte) and it was written completely. On failure the local file is left as it was.
bool Download_File_Fresh(const std::string& url, const std::string& local_file,
                         const Download_Options& opt = {});

}  // namespace net
