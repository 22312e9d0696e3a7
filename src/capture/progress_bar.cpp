// Drawing the progress line.
#include "capture/progress_bar.h"

#include <algorithm>

#include "platform/tool_services.h"

namespace {

constexpr int kBarWidth = 30;     // characters between the brackets, room allowing
constexpr int kShortestBar = 10;  // below this the bar says too little to keep
constexpr auto kRedrawPeriod = std::chrono::milliseconds(250);
constexpr int kSecondsPerMinute = 60;
constexpr int kTenths = 10;  // plain lines come at each tenth of the frames
constexpr char kGap[] = "  ";

// "1:05" for 65 seconds.
std::string minutes_and_seconds(double seconds) {
  const long whole = std::max(0L, static_cast<long>(seconds + 0.5));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / kSecondsPerMinute,
                whole % kSecondsPerMinute);
  return text;
}

// "[#####.....] " with `cells` characters between the brackets, `done` of `total` filled.
std::string bar_of(int done, int total, int cells) {
  const int filled =
      total > 0 ? static_cast<int>(static_cast<long long>(cells) * std::min(done, total) / total)
                : cells;
  return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "] ";
}

}  // namespace

progress_bar::progress_bar(int total, std::FILE* out)
    : total_(total),
      out_(out),
      terminal_(Terminal_Columns(out) > 0),
      start_(clock::now()),
      last_draw_() {}

std::string progress_bar::line(int done, int total, double seconds, bool bar, int columns) {
  const double rate = seconds > 0 ? done / seconds : 0;
  const std::string count = std::to_string(done) + "/" + std::to_string(total) + " frames";
  char fps[32];
  std::snprintf(fps, sizeof fps, "%.1f fps", rate);
  std::string time;
  if (done >= total) {
    time = minutes_and_seconds(seconds) + " taken";
  } else if (rate > 0) {
    time = minutes_and_seconds((total - done) / rate) + " left";
  } else {
    time = "-:-- left";
  }
  // The figures that fit, the least needed left out first: the rate, then the time.
  std::string figures = count + kGap + fps + kGap + time;
  const size_t room = columns > 0 ? static_cast<size_t>(columns) : std::string::npos;
  if (figures.size() > room) figures = count + kGap + time;
  if (figures.size() > room) figures = count;
  if (figures.size() > room) figures = std::to_string(done) + "/" + std::to_string(total);
  if (figures.size() > room) return figures.substr(0, room);
  if (!bar) return figures;
  const size_t bar_room = room == std::string::npos ? kBarWidth + 3 : room - figures.size();
  const int cells =
      static_cast<int>(std::min<size_t>(kBarWidth, bar_room - std::min<size_t>(bar_room, 3)));
  return cells >= kShortestBar ? bar_of(done, total, cells) + figures : figures;
}

void progress_bar::update(int done) {
  if (done >= total_) return;  // finish tells the final figures, once
  if (!terminal_) {
    const int tenths = static_cast<int>(static_cast<long long>(done) * kTenths / total_);
    if (tenths <= tenths_shown_) return;
    tenths_shown_ = tenths;
    draw(done);
    return;
  }
  const clock::time_point now = clock::now();
  if (drawn_size_ > 0 && now - last_draw_ < kRedrawPeriod) return;
  last_draw_ = now;
  draw(done);
}

void progress_bar::finish(int done) {
  draw(done);
  break_line();
}

void progress_bar::break_line() {
  if (drawn_size_ == 0) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  drawn_size_ = 0;
}

void progress_bar::draw(int done) {
  const double seconds = std::chrono::duration<double>(clock::now() - start_).count();
  if (!terminal_) {
    std::fprintf(out_, "%s\n", line(done, total_, seconds, false, 0).c_str());
    std::fflush(out_);
    return;
  }
  // The last column is left free: some terminals move to the next line on writing there.
  const int columns = std::max(1, Terminal_Columns(out_) - 1);
  std::string text = line(done, total_, seconds, true, columns);
  const size_t size = text.size();
  // Spaces wipe what a longer earlier line left behind, within the width.
  const size_t wipe = std::min<size_t>(drawn_size_, static_cast<size_t>(columns));
  if (wipe > size) text.append(wipe - size, ' ');
  std::fprintf(out_, "\r%s", text.c_str());
  std::fflush(out_);
  drawn_size_ = std::max<size_t>(size, 1);
}
