#pragma once

#include "run/Interaction.h"

#include <QAbstractTableModel>
#include <vector>

namespace pxl::app {

// The candidates of the restore dialog as a read-only table: werkgeversnummer, loonbelastingnummer, naam.
class CandidateModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit CandidateModel(std::vector<run::RestoreCandidate> candidates, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::vector<run::RestoreCandidate> m_candidates;
};

} // namespace pxl::app
