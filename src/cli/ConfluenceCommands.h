#pragma once

#include "cli/Calculators.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// helixor-calc confluence and time-confluence: any number of swings (or dates) on one line,
// and the clusters where their levels meet, as the price ladder lists them.
namespace cli {

// The command line's options the two commands read: --tolerance 0.25% (or an absolute amount
// such as 0.05) and --days N. Empty: the defaults, 0.25% and 1. In a batch line the same may
// stand among the fields: --tolerance=0.05 or --tolerance,0.05.
struct ConfluenceSettings {
    QString tolerance;
    QString days;
};

struct ConfluenceCommand {
    const char* name;
    const char* arguments; // for the usage text
    const char* summary;   // UTF-8
    const char* example;
    std::function<Block(const QStringList& args, const Options& options, const ConfluenceSettings& settings)> run;
};

const std::vector<ConfluenceCommand>& confluenceCommands();
const ConfluenceCommand* findConfluenceCommand(const QString& name);

} // namespace cli
