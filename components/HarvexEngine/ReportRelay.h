#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct CaptureResult;

class IHarvexProcessCallback;

// Lives on the thread that started the capture and calls the callback there, one report at a time.
// Reports posted to it are dropped when it goes away.
class ReportRelay : public QObject
{
    Q_OBJECT

public:
    explicit ReportRelay(IHarvexProcessCallback* callback) : m_callback(callback) {}

    // From any thread.
    void postMessage(const QString& text);
    void postState(const QString& name, const QString& state);
    void postDataFlow(bool flowing);
    void postFinished(const CaptureResult& result);
    // On the relay's thread: delivers what is posted and not yet delivered.
    void deliverPosted();

private:
    void deliver(const std::function<void()>& call);

    IHarvexProcessCallback* m_callback;
};
