#pragma once
// The online update of the decoder software: fetches the version list from the update server,
// shows the date of the newest software and downloads the software file into the software folder
// when it is not there yet.
//
// Only a plain file name ending in ".dat" or ".kfw" and an http or https location are taken from
// the list. The file is downloaded beside its target under a temporary name and kept only when its
// header lists at least one entry that lies inside the file; downloaded files are never run.

#include <functional>
#include <string>

#include "flashdesk/flashdesk_context.h"

namespace flashdesk {

// The address of the version list on the update server.
std::string Version_List_URL();

struct Online_Update_View {
  std::function<void(const std::string&)> add_line;         // a line of the status list
  std::function<std::string(const Civil_Date&)> long_date;  // the date in the long date form
  std::function<void()> pump;                               // let window messages run
};

// Runs the whole online update, reporting to the view.
void Run_Online_Update(const Online_Update_View& view);

}  // namespace flashdesk
