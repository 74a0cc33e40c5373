/*
 * Serves a fixed list of candidates to a table view. The constructor takes the list over and the
 * view reads sizes, cells and headings from it; nothing here changes the list afterwards, so no
 * change signals are sent.
 */
#include "app/CandidateModel.h"

namespace pxl::app {

CandidateModel::CandidateModel(std::vector<run::RestoreCandidate> candidates, QObject* parent)
    : QAbstractTableModel(parent), m_candidates(std::move(candidates))
{
}

int CandidateModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children; answering 0 keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(m_candidates.size());
}

int CandidateModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CandidateModel::data(const QModelIndex& index, int role) const
{
    // The row is checked before it indexes the vector; an unknown column falls through the switch
    // to an empty value.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
        return {};
    const run::RestoreCandidate& candidate = m_candidates[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return QString::number(candidate.werkgeversnummer);
    case 1:
        return QString::fromStdString(candidate.loonbelastingnummer);
    case 2:
        return QString::fromStdString(candidate.naam);
    }
    return {};
}

QVariant CandidateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QVariant();
    static const char* const Titles[] = {"werkgeversnummer", "loonbelastingnummer", "naam"};
    return section >= 0 && section < 3 ? QVariant(Titles[section]) : QVariant();
}

} // namespace pxl::app
