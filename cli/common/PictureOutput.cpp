/*
 * Turns the render command's options into a picture file. AddRenderCommand declares the options as
 * texts, the PictureRequest constructor parses them and throws UsageError for a bad one, View
 * gives the mapping from metres to pixels, and Write hands the caller's drawing function an SVG or
 * a Qt canvas. Only the PNG path starts the Qt application. The drawing function sees just the
 * Canvas interface, so one drawing serves both formats.
 */
#include "cli/common/PictureOutput.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "cli/common/CliCommon.h"
#include "cli/common/OptionValues.h"
#include "core/SvgCanvas.h"
#include "platform/QtCanvas.h"

namespace cli {

namespace {

// Kept at file scope because Qt's message handler is a plain function that can carry no state of
// its own.
QtMessageHandler previousHandler = nullptr;

/// Without a desktop session the toolkit warns that it has no runtime folder; the tool needs
/// none (it only draws into memory), so the warning says nothing to its user.
void WithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    // Both type and opening words must fit; other messages go on to the handler that was there
    // before.
    if (type == QtWarningMsg &&
        message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (previousHandler) previousHandler(type, context, message);
}

/// "WxH" with sides of 1 … kMaxPictureSide pixels.
std::pair<int, int> ParseSize(const std::string& text) {
    // Splits at the first x of either case: "690x409" gives 690 and 409. In "1x2x3" the rest,
    // "2x3", goes to ParsePictureSide as the height.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        throw UsageError("--size: нужно ШИРИНАxВЫСОТА, например 690x409, не '" + text + "'");
    return {ParsePictureSide("--size", text.substr(0, x)),
            ParsePictureSide("--size", text.substr(x + 1))};
}

}  // namespace

// QGuiApplication keeps referring to the argument count and array it is given, so both are members
// and must live as long as the application. The array ends with a null pointer, as main's does.
OffscreenGui::OffscreenGui(char* argv0) : argv_{argv0, nullptr} {
    // Qt picks its platform while the application is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application exists, so that warnings from its construction are filtered
    // too.
    previousHandler = qInstallMessageHandler(WithoutRuntimeFolderWarning);
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

// The defaults serve only the help texts here; PictureRequest applies them, so both must be given
// the same ones.
CLI::App* AddRenderCommand(Tool& tool, RenderOptions& o, const PictureDefaults& d,
                           const std::string& area) {
    CLI::App* command =
        tool.AddCommand("render", "draw the window's picture of the initial or loaded " + area +
                                      " into a PNG or SVG file");
    TakesOutputFile(
        command->add_option("--out,--png", o.out,
                            "picture file: SVG when the name ends in .svg, PNG otherwise; - writes "
                            "standard output (PNG unless --format svg)"))
        ->required();
    command->add_option("--format", o.format, "png or svg, whatever the file's name")
        ->type_name("png|svg")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return text == "png" || text == "svg" ? std::string()
                                                      : "'" + text + "' — нужно png или svg";
            },
            ""));
    TakesInputFile(command->add_option("--in", o.in, "vortex file (- reads standard input)"));
    const std::string size = std::to_string(d.Width) + "x" + std::to_string(d.Height);
    command->add_option("--size", o.size, "picture size, pixels (default " + size + ")")
        ->type_name("WxH");
    TakesInteger(command->add_option("--width", o.width, "picture width, pixels (as --size)"));
    TakesInteger(command->add_option("--height", o.height, "picture height, pixels (as --size)"));
    CLI::Option* scale = TakesReal(command->add_option(
        "--scale", o.scale,
        "pixels per metre (default " + std::to_string(static_cast<int>(d.Scale)) + ")"));
    CLI::Option* origin = command->add_option(
        "--origin", o.origin,
        "pixel of the " + area + "'s origin, from the left and from the top (default " +
            std::to_string(d.OriginX) + ",HEIGHT-" + std::to_string(d.OriginAboveBottom) + ")");
    origin->type_name("X,Y");
    // Fitting computes the scale and the origin itself, so the parser refuses either of them next
    // to --fit.
    command->add_flag("--fit", o.fit, "fit the whole " + area + " into the picture")
        ->excludes(scale)
        ->excludes(origin);
    TakesInteger(command->add_option("--vortex-size", o.vortexSize,
                                     "free vortex marks 1 … 3 (default " +
                                         std::to_string(d.VortexSize) +
                                         ", as the window draws them)"));
    command
        ->add_option("--flowline", o.flowLines,
                     "trace a flow line from X,Y (m) with STEP up to MAXLEN (m) first "
                     "(repeatable; X;Y;STEP;MAXLEN with decimal commas)")
        ->type_name("X,Y,STEP,MAXLEN");
    command->add_flag("--fixed", o.fixed, "draw the attached vortices");
    command->add_flag("--no-axes", o.noAxes, "leave out the coordinate axes");
    command->add_flag("--no-free", o.noFree, "leave out the free vortices");
    command->add_flag("--speed-map", o.speedMap,
                      "colour the air by its speed, with a colour bar in m/s");
    tool.AddThreads(command);
    return command;
}

// Later options override earlier results, so the order of the steps matters: the size comes before
// the origin, which is counted from the bottom edge.
PictureRequest::PictureRequest(const RenderOptions& o, const PictureDefaults& d) : out_(o.out) {
    CheckOutputPlace("--out", o.out, {o.in});
    // As the windows' picture export: ".svg" in any case.
    std::string ending = std::filesystem::path(o.out).extension().string();
    // tolower is undefined for negative values, which bytes of non-Latin names can be as plain
    // char; hence the unsigned parameter.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A named format beats the ending. Without one, "room.SVG" is SVG, and standard output, whose
    // path has no ending, gets PNG.
    svg_ = o.format.empty() ? ending == ".svg" : o.format == "svg";
    // --size sets both sides, then --width and --height each replace their own: "--size 800x600
    // --width 1000" gives 1000 by 600.
    std::tie(width_, height_) = o.size.empty() ? std::pair(d.Width, d.Height) : ParseSize(o.size);
    if (!o.width.empty()) width_ = ParsePictureSide("--width", o.width);
    if (!o.height.empty()) height_ = ParsePictureSide("--height", o.height);
    view_.Scale = d.Scale;
    if (!o.scale.empty()) {
        view_.Scale = ParseReal(o.scale, "--scale");
        // Written as "not greater than zero" so that NaN, for which every comparison is false, is
        // refused together with zero and negative scales.
        if (!(view_.Scale > 0) || !std::isfinite(view_.Scale))
            throw UsageError("--scale: нужно положительное число пикселей на метр, не " + o.scale);
    }
    view_.OriginX = d.OriginX;
    // Pixel rows count from the top, so this needs the final height: 409 pixels with an origin 20
    // above the bottom gives row 389.
    view_.OriginY = height_ - d.OriginAboveBottom;
    if (!o.origin.empty()) {
        const std::vector<std::string> xy = SplitText(o.origin, ',');
        if (xy.size() != 2) throw UsageError("--origin: нужно X,Y в пикселях, не " + o.origin);
        // Replaces both defaults; here Y is taken from the top as given, with no reference to the
        // height.
        view_.OriginX = ParseInteger(xy[0], "--origin");
        view_.OriginY = ParseInteger(xy[1], "--origin");
    }
    // An empty optional means no fitting, so the margins double as the flag that View tests.
    fitMargins_ = o.fit ? std::optional(d.FitMargins) : std::nullopt;
    speedMap_ = o.speedMap;
    vortexSize_ = o.vortexSize.empty() ? d.VortexSize : ParseInteger(o.vortexSize, "--vortex-size");
    if (vortexSize_ < 1 || vortexSize_ > 3)
        throw UsageError("--vortex-size: 1, 2 или 3, не " + o.vortexSize);
    // The starts are only parsed here, so that a malformed one is refused along with the other
    // options.
    for (const std::string& text : o.flowLines)
        flowLines_.push_back(ParseFlowLineStart(text));
}

// The fitted view depends on the region and is worked out on each call; without --fit the region
// is not used.
PictureView PictureRequest::View(const FlowRegion& region) const {
    if (!fitMargins_) return view_;
    // The region's corners are those of a grid of two nodes each way.
    const GridSpec box = region.GridByCounts(2, 2);
    // Two nodes each way are one cell apart, so DX and DY are the region's whole width and height:
    // 4 and 3 for one of 4 by 3 m.
    return FitView(box.X0, box.Y0, box.DX, box.DY, width_, height_, *fitMargins_);
}

// Calls `draw` once, on a canvas of the requested size; `argv0` is used only for PNG.
void PictureRequest::Write(char* argv0, const std::function<void(Canvas&)>& draw) const {
    if (svg_) {
        SvgCanvas canvas(width_, height_);
        draw(canvas);
        WriteTextFile(out_, canvas.Document());
        return;
    }
    // Text needs a GUI application for its fonts, but no display.
    const OffscreenGui gui(argv0);
    // Declared after `gui` so that it is destroyed first, while the application its fonts need
    // still exists.
    QtCanvas canvas(width_, height_);
    draw(canvas);
    canvas.SavePng(QString::fromStdString(out_));
}

}  // namespace cli
