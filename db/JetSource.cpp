/*
 * Reads a Jet file within the calling process. The source opens each table once on construction to
 * record its columns and row count; a table's place in that list is the index rows() takes. Each
 * call of rows() opens the table again and hands it to a row reader that owns it.
 */
#include "db/JetSource.h"

namespace pxl::db {

namespace {

class JetFileRows : public JetRows {
  public:
    JetFileRows(JetTable table, const std::vector<bool>& wanted)
        : m_table(std::move(table)), m_wanted(wanted), m_values(m_table.columns().size())
    {
        // Missing flags count as not wanted, so the loop in next() can index both lists alike.
        m_wanted.resize(m_values.size(), false);
    }

    bool next() override
    {
        if (!m_table.nextRow())
            return false;
        // Columns not wanted are set to null without being read from the file.
        for (std::size_t column = 0; column < m_values.size(); ++column)
            m_values[column] = m_wanted[column] ? readJetValue(m_table, column) : JetValue{};
        return true;
    }
    const std::vector<JetValue>& values() const override { return m_values; }

  private:
    JetTable m_table;
    std::vector<bool> m_wanted;
    std::vector<JetValue> m_values;
};

class JetFileSource : public JetSource {
  public:
    explicit JetFileSource(const std::filesystem::path& file) : m_file(file)
    {
        for (const std::string& name : m_file.tableNames()) {
            const JetTable table = m_file.openTable(name);
            m_tables.push_back({name, table.columns(), table.rowCount()});
        }
    }

    const std::filesystem::path& file() const override { return m_file.path(); }
    const std::vector<JetTableInfo>& tables() const override { return m_tables; }
    std::unique_ptr<JetRows> rows(std::size_t index, const std::vector<bool>& wanted) override
    {
        // An index outside the catalog throws std::out_of_range.
        return std::make_unique<JetFileRows>(m_file.openTable(m_tables.at(index).name), wanted);
    }

  private:
    JetFile m_file;
    std::vector<JetTableInfo> m_tables;
};

} // namespace

std::unique_ptr<JetSource> readJetFileInThisProcess(const std::filesystem::path& file)
{
    return std::make_unique<JetFileSource>(file);
}

} // namespace pxl::db
