#pragma once

#include <QObject>
#include <QString>

class NetworkSilenceExplainer;
class PipelineManager;

// Puts the diagnostics report (diagnosticreport.h) of the running viewer on the clipboard and in
// the log, when the window asks for it. GUI thread.
class DiagnosticsReporter : public QObject {
    Q_OBJECT
public:
    DiagnosticsReporter(const PipelineManager *manager, const NetworkSilenceExplainer *explainer);

    // The report of this moment.
    QString report() const;

public slots:
    void copyReport();

private:
    const PipelineManager *m_manager;
    const NetworkSilenceExplainer *m_explainer;
};
