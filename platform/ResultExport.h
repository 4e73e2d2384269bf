#pragma once
/// Results that leave a window: the velocity field on a grid (CSV, VTK), the picture (PNG) and
/// the stored flow lines (CSV). Both programs' windows use these commands; the sampling and the
/// file formats are the command-line tools' own.

#include <QDialog>
#include <QString>
#include <functional>

#include "core/Canvas.h"
#include "core/FlowRegion.h"
#include "core/Records.h"
#include "core/TimeAverage.h"
#include "core/VelocityGrid.h"
#include "platform/UserDialogs.h"

class FileNameEdit;
class QCheckBox;
class QRadioButton;
class QtCanvas;
class SpinField;

/// What the export of the velocity field is asked for.
struct FieldExportChoice {
    bool ByStep = false;  ///< nodes Step apart instead of NX x NY nodes
    int NX = 200, NY = 120;
    double Step = 0.05;  ///< m
    /// The time averages on their own grid instead of the present field.
    bool Averaged = false;
    QString CsvFile, VtkFile;
};

/// The modal dialog "Экспорт поля скоростей": the present field on a grid (node counts or
/// spacing) or the time averages on theirs, and the files. OK closes it only when the grid can be
/// had and at least one file is named.
class FieldExportDialog : public QDialog {
    Q_OBJECT
  public:
    FieldExportDialog(UserDialogs& dialogs, QWidget* parent = nullptr);
    FieldExportChoice Choice() const;
    /// Whether the window has time averages to offer, and on which grid; without them the
    /// present field is exported.
    void OfferAverages(bool available, NodeCounts grid);
    /// What OK does: the checks, each with its message.
    void TryAccept();

  private:
    UserDialogs& dialogs_;
    QRadioButton* rbCounts_ = nullptr;
    QRadioButton* rbStep_ = nullptr;
    SpinField* edNX_ = nullptr;
    SpinField* edNY_ = nullptr;
    SpinField* edGridStep_ = nullptr;
    QCheckBox* cbAveraged_ = nullptr;
    FileNameEdit* edCsvFile_ = nullptr;
    FileNameEdit* edVtkFile_ = nullptr;
};

/// The region of a flow as the field export needs it.
struct FieldExportRegion {
    std::function<GridSpec(int64_t NX, int64_t NY)> GridByCounts;
    std::function<GridSpec(Extended Step)> GridByStep;
    FlowProbe Probe;
    std::string Title;          ///< the VTK file's title line
    std::string AveragedTitle;  ///< the same for the time averages
};

/// Samples the field as chosen, with a progress box that can cancel (nothing is written then),
/// and writes the files whole. Returns false when cancelled; throws on a bad grid or a file that
/// cannot be written.
bool ExportVelocityField(QWidget* parent, const FieldExportChoice& choice,
                         const FieldExportRegion& region);

/// Writes the time averages to the chosen files (AveragedFieldCsv, AveragedFieldVtk with `title`),
/// as the tools' run --average-out writes them.
void ExportAveragedField(const FieldExportChoice& choice, const AveragedField& field,
                         const std::string& title);

/// "Сохранить рисунок": asks for a file and writes the picture there: as PNG, the pixels shown;
/// for a name ending in .svg, as SVG, drawn again by `drawVector` (the full picture of the
/// present state in vector form).
void SavePictureCommand(UserDialogs& dialogs, const QtCanvas& picture,
                        const std::function<void(Canvas&)>& drawVector);

/// "Сохранить линии тока": asks for a CSV file and writes the stored flow lines as a table.
/// With no flow line stored, says so instead.
void SaveFlowLinesCommand(UserDialogs& dialogs, const TRealPointMatr& flowLines);
