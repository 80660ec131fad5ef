#pragma once
// A cab window as the command-station window keeps it in Fahrpulte: its locomotive address and
// speed step, and the RailCom values for that address. A cab calls frm_zentrale::Close_Cab with
// itself when it unloads.

#include <QWidget>

#include "common/dcc/cls_Railcom.h"

class Fahrpult : public QWidget, public dcc::RC_Cab {
 public:
  using QWidget::QWidget;
  // The highest of these among the open cabs decides whether power off waits for a global stop.
  virtual Integer Speed() const = 0;
};
