// The visibility step's time, for the overlay's extra line: measured by the
// device with a timer query where it offers one, else by the performance
// counter around the step. Only frames with a view mode on are timed.
#pragma once

struct PassTimeRecord {
  float Milliseconds;  // the latest measurement; 0 until the first arrives
  bool OnDevice;       // from the device's timer query, not the counter
};
extern PassTimeRecord PassTime;

// Around the step. The device's answer is read in a later frame, without
// waiting; while it is pending the frames are not timed and PassTime keeps
// the previous measurement.
void BeginPassTiming();
void EndPassTiming();
// Releases the timer query, which must not outlive a device reset; the next
// timed frame makes a new one. A second call does nothing.
void ReleasePassTimer();
