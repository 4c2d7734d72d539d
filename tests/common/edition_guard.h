// Keeps the process-wide edition (its flags, company name and fisheye offer) and the company name a
// client run applies as its brand, and puts them back when it goes, for a test class that applies a brand
// (applyBrand) or starts the client in another edition: a later class of the same executable starts from
// the edition it would have had alone.
#pragma once

#include "app/model_app_config.h"

#include <QString>

#include <array>

namespace kxtest {

class EditionGuard {
public:
    EditionGuard()
        : m_brand(companyName()),
          m_company(Model_AppConfig::instance().company),
          m_fisheye(Model_AppConfig::instance().fisheyeEnabled)
    {
        for (size_t f = 0; f < m_flags.size(); ++f)
            m_flags[f] = Model_AppConfig::instance().editionFlag(EditionFlag(f));
    }
    ~EditionGuard()
    {
        Model_AppConfig &config = Model_AppConfig::instance();
        for (size_t f = 0; f < m_flags.size(); ++f)
            config.setEditionFlag(EditionFlag(f), m_flags[f]);
        config.company = m_company;
        config.fisheyeEnabled = m_fisheye;
        companyName() = m_brand;
    }
    EditionGuard(const EditionGuard &) = delete;
    EditionGuard &operator=(const EditionGuard &) = delete;

    // The edition of the installation's company name, taken as the client's start takes it: the brand
    // named, and the edition (its flags, its fisheye offer) applied for that name. The version and the
    // installation's alarm sound stay as they are.
    void applyBrand(const QString &company)
    {
        Model_AppConfig &config = Model_AppConfig::instance();
        companyName() = company;
        config.applyBrand(company, config.installVersion, config.readBoolSetting(AppSetting::AlarmSound),
                          config.completeVersion);
    }

private:
    QString m_brand;
    QString m_company;
    bool m_fisheye = false;
    std::array<bool, static_cast<size_t>(EditionFlag::Count)> m_flags{};
};

}  // namespace kxtest
